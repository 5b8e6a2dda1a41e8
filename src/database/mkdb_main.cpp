// vt-mkdb <path>: creates an empty, up-to-date main database file. The
// first-run set-up and the tests use it; an existing file is never touched.

#include "database/schema.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args.at(1).startsWith(u'-')) {
        err << "usage: vt-mkdb <path>\n";
        return 2;
    }
    // In the rollback journal, as every station runs the main file.
    auto db = vt::schema::createMainDatabase(args.at(1));
    if (!db) {
        err << "vt-mkdb: " << db.error() << '\n';
        return 1;
    }
    return 0;
}
