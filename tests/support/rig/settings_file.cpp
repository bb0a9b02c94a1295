/*
 * Locates the Quarlex settings file under XDG_CONFIG_HOME and empties its folder of everything
 * except the lock file.
 */
#include "settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

QString SettingsFilePath() {
  return QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME")) + "/Quarlex/Quarlex.ini";
}

// The single-instance lock beside them stays: the test process's program entry holds it.
void RemoveSettingsFiles() {
  const QDir folder(QString::fromLocal8Bit(std::getenv("XDG_CONFIG_HOME")) + "/Quarlex");
  const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  for (const QFileInfo& entry : folder.entryInfoList(all)) {
    if (entry.fileName() == "quarlex.lock") continue;
    // A symlink to a folder is removed as a link, so removeRecursively never follows it into the
    // folder it points at.
    if (entry.isDir() && !entry.isSymLink()) {
      QDir(entry.filePath()).removeRecursively();
    } else {
      QFile::remove(entry.filePath());
    }
  }
}
