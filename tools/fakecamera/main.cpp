// The fake network camera as a program, for trying the live view by hand:
//
//     vt-fakecamera [--port 8080] [--user admin] [--password secret]
//                   [--behaviour answer|late|html|gif|notfound|oversized|refuse]
//
// Listens on 127.0.0.1 only; put "127.0.0.1:<port>" in a camera's address.

#include "fakecamera.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    // The camera shows no window: it draws its pictures (text included,
    // which needs the font machinery of a GUI application) off screen, so
    // it runs on a machine without a display as well.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("port"),
                                  QStringLiteral("8080"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name."), QStringLiteral("name"),
                                  QStringLiteral("admin"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Password."),
                                      QStringLiteral("password"), QStringLiteral("secret"));
    const QCommandLineOption behaviour(QStringLiteral("behaviour"),
                                       QStringLiteral("answer, late, html, gif, notfound, oversized or refuse."),
                                       QStringLiteral("behaviour"), QStringLiteral("answer"));
    parser.addOptions({port, user, password, behaviour});
    parser.process(app);

    using B = vt::fake::FakeCamera::Behaviour;
    const QString b = parser.value(behaviour);
    B chosen = B::Answer;
    if (b == QLatin1String("late"))
        chosen = B::Late;
    else if (b == QLatin1String("html"))
        chosen = B::Html;
    else if (b == QLatin1String("gif"))
        chosen = B::Gif;
    else if (b == QLatin1String("notfound"))
        chosen = B::NotFound;
    else if (b == QLatin1String("oversized"))
        chosen = B::Oversized;
    else if (b == QLatin1String("refuse"))
        chosen = B::Refuse;
    else if (b != QLatin1String("answer"))
        parser.showHelp(2);

    vt::fake::FakeCamera camera;
    camera.setCredentials(parser.value(user), parser.value(password));
    camera.setBehaviour(chosen);
    QTextStream out(stdout);
    if (!camera.listen(quint16(parser.value(port).toUInt()))) {
        out << "cannot listen on 127.0.0.1:" << parser.value(port) << Qt::endl;
        return 1;
    }
    out << "fake camera on http://" << camera.address() << "/" << Qt::endl;
    QObject::connect(&camera, &vt::fake::FakeCamera::requestRecorded, [&camera, &out] {
        out << camera.requests().last().line << Qt::endl;
    });
    return app.exec();
}
