#pragma once
// A temporary folder that lives for the whole benchmark run. The data sets
// the benchmarks build once are kept in function statics that are never
// destroyed (their connections must outlive every benchmark), so a plain
// QTemporaryDir member would leave hundreds of megabytes in /tmp after each
// run. These folders are removed by the benchmark main when the run ends.
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace vt::bench {

inline std::vector<std::unique_ptr<QTemporaryDir>> &runTempDirs()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    return dirs;
}

// Removes every run folder; called once, after the last benchmark.
inline void removeRunTempDirs()
{
    runTempDirs().clear();
}

class RunTempDir
{
public:
    RunTempDir() : m_dir(runTempDirs().emplace_back(std::make_unique<QTemporaryDir>()).get()) {}
    RunTempDir(const RunTempDir &) = delete;
    RunTempDir &operator=(const RunTempDir &) = delete;

    bool isValid() const { return m_dir->isValid(); }
    QString path() const { return m_dir->path(); }
    QString filePath(const QString &name) const { return m_dir->filePath(name); }

private:
    QTemporaryDir *m_dir;
};

} // namespace vt::bench
