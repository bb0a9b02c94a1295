// One instance of the program per settings file: a lock file beside it. Every instance that
// would read and write the same settings, bookmarks included, sees it, whatever its runtime
// folder or the lack of one.
#include <QDir>
#include <QLockFile>

#include <cstdio>
#include <memory>

#include "gui_runtime.h"
#include "settings_folder.h"

int LockSingleInstance(const char* name) {
  // Held until the process ends; its destruction at exit removes the file.
  static std::unique_ptr<QLockFile> held;
  if (held) return 1;
  const QString folder = runtime_impl::settingsFolder();
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(QString::fromLocal8Bit(name) + QStringLiteral(".lock"));
  auto lock = std::make_unique<QLockFile>(path);
  // Never stale by age, however long an instance runs; a lock whose process has died is
  // stale whatever its age, and tryLock takes it over.
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) {
    held = std::move(lock);
    return 1;
  }
  qint64 pid = 0;
  QString host;
  QString application;
  const QString why =
      lock->error() == QLockFile::LockFailedError && lock->getLockInfo(&pid, &host, &application)
          ? QStringLiteral("another instance already runs (process %1 on %2, lock %3)").arg(pid).arg(host, path)
          : QStringLiteral("cannot take the instance lock %1 (error %2)").arg(path).arg(int(lock->error()));
  std::fprintf(stderr, "Quarlex: %s; this one ends\n", qUtf8Printable(why));
  // Started from an icon, the program has no terminal to show that line on.
  MessagePopup("Quarlex", qUtf8Printable(QStringLiteral("Quarlex: %1.\n\nThis one ends.").arg(why)));
  return 0;
}
