// vt480-screenshot: the documentation's pictures, drawn from the real main
// window with every module installed, at the size it opens at, against the
// fake panel and the fake webcam on loopback.
//
//     vt480-screenshot --list                  the scenes, one a line
//     vt480-screenshot <scene> <out.png>       one scene
//     vt480-screenshot --all <docs folder>     every scene as <scene>.png
//     vt480-screenshot --check <docs folder>   whether every picture there is
//                                              its scene's, at the size its
//                                              window opens at now

#include "scenes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

namespace {

constexpr int kExitUsage = 64;

// The tool's own screen: larger than any window, so each opens at its own
// size and the placement never makes one smaller to fit.
constexpr QSize kScreen(1920, 1200);

// The pictures are drawn on the tool's own screen whatever the environment
// asks for: a platform (a test run's offscreen one is 800 pixels wide, a
// desktop's screen may be small), a scale or a font resolution would each
// draw a window at another size than it opens at on the screen it was
// made for.
void takeOwnScreen(const QString &folder, std::vector<char *> &args)
{
    for (const char *name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI",
                             "QT_USE_PHYSICAL_DPI"})
        qunsetenv(name);
    const QString file = QDir(folder).filePath(QStringLiteral("screen.json"));
    QFile screen(file);
    if (screen.open(QIODevice::WriteOnly)) {
        screen.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "Shots", "x": 0, "y": 0,
            "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                         .arg(kScreen.width())
                         .arg(kScreen.height())
                         .toUtf8());
        screen.close();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file));
    // A platform on the command line would win over the environment.
    for (auto it = args.begin() + 1; it != args.end();) {
        const QByteArray arg(*it);
        if ((arg == "-platform" || arg == "--platform") && it + 1 != args.end())
            it = args.erase(it, it + 2);
        else
            ++it;
    }
}

const vt::shots::Scene *sceneNamed(const QString &name)
{
    for (const vt::shots::Scene &s : vt::shots::scenes())
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

bool draw(const vt::shots::Scene &scene, const QString &target, QTextStream &err)
{
    QString error;
    const QPixmap picture = vt::shots::drawScene(scene, error);
    if (picture.isNull()) {
        err << scene.name << ": " << error << Qt::endl;
        return false;
    }
    if (!picture.save(target, "PNG")) {
        err << scene.name << ": cannot write " << target << Qt::endl;
        return false;
    }
    return true;
}

// Each picture in folder drawn again, unsaved: the faults of those whose
// size is not the size their window opens at now, and of pictures no scene
// draws.
QStringList checkPictures(const QDir &folder, QTextStream &err)
{
    QStringList faults;
    QStringList unclaimed = folder.entryList({QStringLiteral("*.png")}, QDir::Files);
    for (const vt::shots::Scene &s : vt::shots::scenes()) {
        const QString name = QString::fromLatin1(s.name) + QStringLiteral(".png");
        unclaimed.removeAll(name);
        const QSize stored = QImageReader(folder.filePath(name)).size();
        if (!stored.isValid()) {
            faults << name + QStringLiteral(": missing");
            continue;
        }
        QString error;
        const QPixmap picture = vt::shots::drawScene(s, error);
        if (picture.isNull())
            faults << name + QStringLiteral(": cannot draw: ") + error;
        else if (picture.size() != stored)
            faults << QStringLiteral("%1: %2x%3, its window opens at %4x%5")
                          .arg(name)
                          .arg(stored.width())
                          .arg(stored.height())
                          .arg(picture.width())
                          .arg(picture.height());
    }
    for (const QString &name : std::as_const(unclaimed))
        faults << name + QStringLiteral(": no scene draws it");
    for (const QString &fault : std::as_const(faults))
        err << fault << Qt::endl;
    return faults;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir screenFolder;
    std::vector<char *> commandLine(argv, argv + argc);
    takeOwnScreen(screenFolder.path(), commandLine);
    // Qt's file dialogs remember their last folder and their size in Qt's
    // settings under the user's configuration folder: the tool keeps its
    // own, so no picture depends on the user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(screenFolder.path()));
    int count = int(commandLine.size());
    commandLine.push_back(nullptr);
    QApplication app(count, commandLine.data());
    if (QGuiApplication::platformName() != QLatin1String("offscreen") ||
        QGuiApplication::primaryScreen()->availableGeometry().size() != kScreen) {
        QTextStream(stderr) << "no screen of " << kScreen.width() << "x" << kScreen.height()
                            << " to draw on: a window would be drawn smaller than it opens" << Qt::endl;
        return 1;
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QApplication::arguments().mid(1);
    const QString usage =
        QStringLiteral("usage: vt480-screenshot --list | <scene> <out.png> | --all <docs folder> | --check <docs folder>");

    if (args.size() == 1 && args.at(0) == QLatin1String("--list")) {
        for (const vt::shots::Scene &s : vt::shots::scenes())
            out << s.name << '\t' << s.about << Qt::endl;
        return 0;
    }
    if (args.size() != 2) {
        err << usage << Qt::endl;
        return kExitUsage;
    }
    if (args.at(0) == QLatin1String("--all") || args.at(0) == QLatin1String("--check")) {
        const QDir folder(args.at(1));
        if (!folder.exists()) {
            err << "no folder " << args.at(1) << Qt::endl;
            return kExitUsage;
        }
        if (args.at(0) == QLatin1String("--check"))
            return checkPictures(folder, err).isEmpty() ? 0 : 1;
        int failed = 0;
        for (const vt::shots::Scene &s : vt::shots::scenes()) {
            const QString target = folder.filePath(QString::fromLatin1(s.name) + QStringLiteral(".png"));
            if (draw(s, target, err))
                out << target << Qt::endl;
            else
                ++failed;
        }
        return failed == 0 ? 0 : 1;
    }
    const vt::shots::Scene *scene = sceneNamed(args.at(0));
    if (!scene) {
        err << "no scene " << args.at(0) << " (--list names them)" << Qt::endl;
        return kExitUsage;
    }
    return draw(*scene, args.at(1), err) ? 0 : 1;
}
