// The folder of the program's settings file. What must be shared by every instance that
// uses that file, the single-instance lock, lives there too.
#pragma once

#include <QString>

namespace runtime_impl {

QString settingsFolder();

}  // namespace runtime_impl
