/*
 * Collects text lines from any thread and shows them, time-stamped, in every list registered with
 * ShowMessageLog. appendLines stamps a batch and queues it under a mutex, posting a flush to the
 * GUI thread only when none is already pending. flush swaps the queue out under the lock and adds
 * each line to every list still alive, coloured by that list's classify function. Lines appended
 * before the first ShowMessageLog are dropped, and the queue and each list keep at most
 * kMaxLogLines, losing the oldest first.
 */
#include "message_log.h"

#include <QBrush>
#include <QColor>
#include <QListWidget>
#include <QPointer>

#include <atomic>
#include <ctime>
#include <deque>
#include <mutex>

#include "gui_runtime.h"
#include "gui_thread.h"
#include "panel_registry.h"

namespace runtime_impl::message_log {
namespace {

// Every line of one appendLines call carries the same stamp.
struct Line {
  std::string stamp;
  std::string text;
};

// The QPointer turns null when its list is destroyed, and flush then skips it; a null classify
// makes every line LOG_PLAIN.
struct Log {
  QPointer<QListWidget> list;
  int (*classify)(const char*);
};

// shown is read without the mutex on every append. flushPosted stays true from a post until flush
// takes the queue, so a burst of appends costs a single posted call.
struct State {
  std::atomic<bool> shown{false};
  std::mutex mutex;
  std::deque<Line> pending;
  bool flushPosted = false;
  std::vector<Log> logs;  // GUI thread only
};

// Allocated and never deleted, so the state still exists while exit destroys statics and another
// thread goes on appending.
State& state() {
  static State& s = *new State;
  return s;
}

// An invalid colour for any other kind leaves the line in the list's default colour and not bold.
QColor colourOf(int kind) {
  switch (kind) {
    case LOG_NOTICE: return QColor(0xb3, 0x6b, 0x00);  // amber
    case LOG_FAULT: return QColor(0xc0, 0x39, 0x2b);   // red
    default: return {};
  }
}

void show(const Log& log, const Line& line) {
  const int kind = log.classify ? log.classify(line.text.c_str()) : LOG_PLAIN;
  auto* item = new QListWidgetItem(QString::fromLatin1(line.stamp) + QStringLiteral("  ") +
                                   QString::fromLocal8Bit(line.text));
  if (const QColor colour = colourOf(kind); colour.isValid()) {
    item->setForeground(colour);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
  }
  // The kind is kept on the item, so readers of the list need not classify the text again.
  item->setData(Qt::UserRole, kind);
  log.list->addItem(item);
  while (log.list->count() > kMaxLogLines) delete log.list->takeItem(0);
}

// The swap keeps the lock held only for the exchange, not for widget work. Clearing flushPosted in
// that same lock means a line queued after the swap posts a new flush instead of waiting in the
// queue.
void flush() {
  State& s = state();
  std::deque<Line> lines;
  {
    std::lock_guard lock(s.mutex);
    lines.swap(s.pending);
    s.flushPosted = false;
  }
  for (const Log& log : s.logs) {
    if (!log.list) continue;
    for (const Line& line : lines) show(log, line);
    log.list->scrollToBottom();
  }
}

// The local time of day as HH:mm:ss. Made with the C library, not Qt: the reader thread
// stamps lines until the process ends, also while exit destroys Qt's calendar and locale
// data.
std::string timeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
#ifdef _WIN32
  const bool known = localtime_s(&local, &now) == 0;
#else
  const bool known = localtime_r(&now, &local) != nullptr;
#endif
  // If the local time cannot be had, the stamp is empty and the line still goes out.
  if (known) std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

}  // namespace

void appendLines(const std::vector<std::string>& lines) {
  State& s = state();
  if (!s.shown.load() || lines.empty()) return;
  const std::string stamp = timeOfDay();
  bool post = false;
  {
    std::lock_guard lock(s.mutex);
    for (const std::string& text : lines) s.pending.push_back({stamp, text});
    while (s.pending.size() > std::size_t(kMaxLogLines)) s.pending.pop_front();
    post = !s.flushPosted;
    s.flushPosted = true;
  }
  // Posted outside the lock, so the GUI thread never waits on it here.
  if (post) gui_thread::postDisplay(&flush);
}

}  // namespace runtime_impl::message_log

// Returns UIE_NOT_INITIALISED off the GUI thread, UIE_BAD_ARGUMENT for a null name, UIE_BAD_PANEL
// for an unknown or viewless panel, UIE_BAD_CONTROL when the window has no list of that object
// name, else 0.
int ShowMessageLog(int panel, const char* listName, int (*classify)(const char* line)) {
  using namespace runtime_impl;
  if (!gui_thread::isCurrent()) return UIE_NOT_INITIALISED;
  if (!listName) return UIE_BAD_ARGUMENT;
  const std::shared_ptr<Panel> p = panels::find(panel);
  if (!p || !p->view) return UIE_BAD_PANEL;
  auto* list = p->view->window()->findChild<QListWidget*>(QString::fromUtf8(listName));
  if (!list) return UIE_BAD_CONTROL;
  list->setUniformItemSizes(true);
  message_log::state().logs.push_back({list, classify});
  // Set last, so no line is queued before a list is there to receive it.
  message_log::state().shown.store(true);
  return 0;
}
