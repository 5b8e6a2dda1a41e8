// vt480-screenshot: the documentation's pictures, drawn from the real main
// window with every module installed, at the size it opens at, against the
// fake panel and the fake webcam on loopback.
//
//     vt480-screenshot --list                  the scenes, one a line
//     vt480-screenshot <scene> <out.png>       one scene
//     vt480-screenshot --all <docs folder>     every scene as <scene>.png

#include "scenes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int kExitUsage = 64;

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

} // namespace

int main(int argc, char **argv)
{
    // Drawn offscreen unless a platform is asked for, on a screen larger
    // than any window: each window at the size it opens at, never one a
    // small screen cuts it to.
    QTemporaryDir screenFolder;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        QByteArray platform("offscreen");
        QFile screen(screenFolder.filePath(QStringLiteral("screen.json")));
        if (screenFolder.isValid() && screen.open(QIODevice::WriteOnly)) {
            screen.write(R"({"windowFrameMargins": true, "screens": [{"name": "Shots", "x": 0, "y": 0,
                "width": 1920, "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            screen.close();
            platform += ":configfile=" + QFile::encodeName(screen.fileName());
        }
        qputenv("QT_QPA_PLATFORM", platform);
    }
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QApplication::arguments().mid(1);
    const QString usage = QStringLiteral("usage: vt480-screenshot --list | <scene> <out.png> | --all <docs folder>");

    if (args.size() == 1 && args.at(0) == QLatin1String("--list")) {
        for (const vt::shots::Scene &s : vt::shots::scenes())
            out << s.name << '\t' << s.about << Qt::endl;
        return 0;
    }
    if (args.size() != 2) {
        err << usage << Qt::endl;
        return kExitUsage;
    }
    if (args.at(0) == QLatin1String("--all")) {
        const QDir folder(args.at(1));
        if (!folder.exists()) {
            err << "no folder " << args.at(1) << Qt::endl;
            return kExitUsage;
        }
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
