/*
 * Two modal boxes for the GUI thread: MessagePopup warns with one OK button and returns 0;
 * ConfirmPopup returns 1 only for Yes. Off that thread both return UIE_NOT_INITIALISED, and a null
 * title or message shows as empty.
 */
#include <QMessageBox>

#include "gui_runtime.h"
#include "gui_thread.h"

int MessagePopup(const char* title, const char* message) {
  if (!runtime_impl::gui_thread::isCurrent()) return UIE_NOT_INITIALISED;
  // exec() runs a local event loop, so timer callbacks keep running while the box shows.
  QMessageBox box(QMessageBox::Warning, QString::fromLocal8Bit(title ? title : ""),
                  QString::fromLocal8Bit(message ? message : ""), QMessageBox::Ok);
  box.exec();
  return 0;
}

int ConfirmPopup(const char* title, const char* message) {
  if (!runtime_impl::gui_thread::isCurrent()) return UIE_NOT_INITIALISED;
  QMessageBox box(QMessageBox::Question, QString::fromLocal8Bit(title ? title : ""),
                  QString::fromLocal8Bit(message ? message : ""), QMessageBox::Yes | QMessageBox::No);
  // Enter alone therefore answers No and returns 0.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes ? 1 : 0;
}
