// Another station's global zones editor: opens the main file, reads the
// zones as the editor's window does when it opens, changes one box of one
// zone, stores as "&Kaydet" does and prints the rows it then shows, one
// "<number>=<name>" line each.
//
//   vt_test_zoneseditor <file> <zone> number <text>
//   vt_test_zoneseditor <file> <zone> name <text>
//
// Exit status 0 when the store went through, 1 when it was refused, 2 on
// wrong arguments, a file that did not open or a zone the file lacks.

#include "panelsettings/globalzones.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 || (args[3] != QLatin1String("number") && args[3] != QLatin1String("name"))) {
        std::fprintf(stderr, "usage: %s <file> <zone> number|name <text>\n", argv[0]);
        return 2;
    }
    auto opened = vt::db::Database::open(args[1]);
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 2;
    }
    vt::panelsettings::GlobalZonesEditor zones(opened.value());
    if (const vt::db::Status s = zones.read(); !s) {
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
        return 2;
    }
    int row = 0;
    while (row < zones.rowCount() && zones.number(row) != args[2])
        ++row;
    if (row == zones.rowCount() || !zones.moveToRow(row)) {
        std::fprintf(stderr, "no zone %s\n", qPrintable(args[2]));
        return 2;
    }
    if (args[3] == QLatin1String("number"))
        zones.setNumber(args[4]);
    else
        zones.setName(args[4]);
    const vt::db::Status stored = zones.store();
    if (!stored)
        std::fprintf(stderr, "%s\n", qPrintable(stored.error()));
    for (int r = 0; r < zones.rowCount(); ++r)
        std::printf("%s=%s\n", zones.number(r).toUtf8().constData(), zones.name(r).toUtf8().constData());
    std::fflush(stdout);
    return stored ? 0 : 1;
}
