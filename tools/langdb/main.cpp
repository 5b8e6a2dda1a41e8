// Builds VT-480_Lang.db from the language sources at build time:
//   vt-langdb <output.db> <source.tsv>...
// The database is written beside the output under a temporary name and
// renamed at the end, so a failed build never leaves a half-written file.

#include "langsource.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: vt-langdb <output.db> <source.tsv>...\n";
        return 2;
    }
    QStringList errors;
    QList<vt::langdb::Source> sources;
    for (const QString &file : args.mid(1)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            errors.append(file + QStringLiteral(": ") + f.errorString());
            continue;
        }
        if (auto s = vt::langdb::parseSource(file, f.readAll(), &errors))
            sources.append(*s);
    }
    errors += vt::langdb::checkKeys(sources);
    const QString out = args.first();
    const QString tmp = out + QStringLiteral(".tmp");
    if (errors.isEmpty() && vt::langdb::writeDatabase(tmp, sources, &errors)) {
        QFile::remove(out);
        if (!QFile::rename(tmp, out))
            errors.append(out + QStringLiteral(": cannot write"));
    }
    for (const QString &e : errors)
        err << e << '\n';
    return errors.isEmpty() ? 0 : 1;
}
