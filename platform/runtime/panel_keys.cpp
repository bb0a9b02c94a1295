// Keys that press a panel's controls, and numeric inputs that keys and the wheel do not step.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <map>
#include <set>

#include "gui_runtime.h"
#include "gui_thread.h"
#include "panel_registry.h"
#include "user_events.h"

namespace {

Qt::Key qtKey(int key) {
  switch (key) {
    case PANEL_KEY_LEFT: return Qt::Key_Left;
    case PANEL_KEY_RIGHT: return Qt::Key_Right;
    case PANEL_KEY_UP: return Qt::Key_Up;
    case PANEL_KEY_DOWN: return Qt::Key_Down;
    case PANEL_KEY_PAGE_UP: return Qt::Key_PageUp;
    case PANEL_KEY_PAGE_DOWN: return Qt::Key_PageDown;
    case PANEL_KEY_ESCAPE: return Qt::Key_Escape;
    default: return Qt::Key_unknown;
  }
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

bool isStepKey(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
         key == Qt::Key_PageDown;
}

// A widget where typed text goes: keys there edit the text, never the stages.
bool isTextField(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    if (w->isWindow()) break;
  }
  return false;
}

// A release and a press of one key closer than this (by the events' timestamps, in ms) are a
// held key's auto-repeat: X servers send it so, with the same timestamp for both, and no
// person lifts and presses a key again within it.
constexpr unsigned long kRepeatGapMs = 10;

// Whether each key is held, so that a held key counts as one press whatever the server sends:
// presses with no release between, or releases and presses that Qt did not mark as
// auto-repeat (it marks them only when it sees the pair together in the server's queue).
// Keeping this state is idempotent, so a key event that reaches several widgets of one window
// on its way up (a text field ignoring it, then its parents) is taken as one.
class HeldKeys {
 public:
  // True when `press` starts a new press of its key.
  bool press(const QKeyEvent* press) {
    State& s = keys_[press->key()];
    const bool held = s.down || press->isAutoRepeat() ||
                      (s.released && press->timestamp() != 0 && s.releasedAt != 0 &&
                       press->timestamp() - s.releasedAt < kRepeatGapMs);
    s.down = true;
    if (held) return false;
    s.released = false;
    return true;
  }
  void release(const QKeyEvent* release) {
    if (release->isAutoRepeat()) return;
    State& s = keys_[release->key()];
    if (!s.down && s.released) return;  // the same release again, on its way up
    s.down = false;
    s.released = true;
    s.releasedAt = release->timestamp();
  }
  // The application lost the keyboard: a key let go elsewhere sends its release elsewhere.
  void forget() { keys_.clear(); }

 private:
  struct State {
    bool down = false;
    bool released = false;
    unsigned long releasedAt = 0;
  };
  std::map<int, State> keys_;
};

// Sees every key press and wheel turn of the application before the widget it is meant for.
class KeyFilter : public QObject {
 public:
  std::map<int, std::map<int, int>> bindings;  // panel handle -> Qt key -> control
  std::set<QWidget*> locked;                   // inputs that take no step
  std::map<QAbstractSpinBox*, std::pair<int, int>> enters;  // input -> panel, control
  HeldKeys held;

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only widgets' events are looked at: events posted from other threads to the run-time's
    // own objects are not this thread's to read.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    if (event->type() == QEvent::Wheel) return isLocked(widget);
    if (event->type() == QEvent::KeyRelease) {
      held.release(static_cast<QKeyEvent*>(event));
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool newPress = held.press(key);
    if (isStepKey(key->key()) && isLocked(widget)) return true;
    if (isEnter(key->key())) return pressEnterControl(widget, newPress);
    return pressBoundControl(widget, key, newPress);
  }

 private:
  bool isLocked(QWidget* w) const {
    for (; w; w = w->parentWidget()) {
      if (locked.count(w) != 0) return true;
      if (w->isWindow()) break;
    }
    return false;
  }

  // The input commits its text first, so the pressed control reads the typed value; the
  // input then sees the key as well. Taken where the key first arrives, the focused widget,
  // not again on its way up to the parents; a held Enter counts once.
  bool pressEnterControl(QWidget* receiver, bool newPress) {
    if (receiver != QApplication::focusWidget()) return false;
    for (QWidget* w = receiver; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
      auto* input = qobject_cast<QAbstractSpinBox*>(w);
      const auto bound = input ? enters.find(input) : enters.end();
      if (bound == enters.end()) continue;
      if (!newPress || QApplication::activeModalWidget()) return false;
      input->interpretText();
      runtime_impl::queueOperatorEvent(bound->second.first, bound->second.second);
      return false;
    }
    return false;
  }

  bool pressBoundControl(QWidget* receiver, QKeyEvent* key, bool newPress) {
    if (QApplication::activeModalWidget() || isTextField(QApplication::focusWidget()) ||
        isTextField(receiver)) {
      return false;
    }
    for (const auto& [panel, keys] : bindings) {
      const std::shared_ptr<runtime_impl::Panel> p = runtime_impl::panels::find(panel);
      if (!p || !p->view || receiver->window() != p->view->window()) continue;
      const auto bound = keys.find(key->key());
      if (bound == keys.end()) return false;
      if (newPress) runtime_impl::queueOperatorEvent(panel, bound->second);
      return true;  // a held key's repeats are taken here, so they reach no widget either
    }
    return false;
  }
};

KeyFilter* filter() {
  static QPointer<KeyFilter> instance;
  if (!instance) {
    instance = new KeyFilter;
    instance->setParent(qApp);
    qApp->installEventFilter(instance);
    KeyFilter* f = instance;
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, f, [f](Qt::ApplicationState state) {
      if (state != Qt::ApplicationActive) f->held.forget();
    });
  }
  return instance;
}

}  // namespace

int BindPanelKey(int panel, int key, int control) {
  if (!runtime_impl::gui_thread::isCurrent()) return UIE_NOT_INITIALISED;
  if (!runtime_impl::panels::find(panel)) return UIE_BAD_PANEL;
  if (qtKey(key) == Qt::Key_unknown) return UIE_BAD_ARGUMENT;
  filter()->bindings[panel][qtKey(key)] = control;
  return 0;
}

int LockStepKeys(int panel, int control) {
  if (!runtime_impl::gui_thread::isCurrent()) return UIE_NOT_INITIALISED;
  const std::shared_ptr<runtime_impl::Panel> p = runtime_impl::panels::find(panel);
  if (!p || !p->view) return UIE_BAD_PANEL;
  auto* input = qobject_cast<QAbstractSpinBox*>(p->view->control(control));
  if (!input) return UIE_BAD_CONTROL;
  KeyFilter* f = filter();
  input->setButtonSymbols(QAbstractSpinBox::NoButtons);
  f->locked.insert(input);
  QObject::connect(input, &QObject::destroyed, f, [f, input] { f->locked.erase(input); });
  return 0;
}

int BindEnterKey(int panel, int input, int control) {
  if (!runtime_impl::gui_thread::isCurrent()) return UIE_NOT_INITIALISED;
  const std::shared_ptr<runtime_impl::Panel> p = runtime_impl::panels::find(panel);
  if (!p || !p->view) return UIE_BAD_PANEL;
  auto* field = qobject_cast<QAbstractSpinBox*>(p->view->control(input));
  if (!field) return UIE_BAD_CONTROL;
  KeyFilter* f = filter();
  f->enters[field] = {panel, control};
  QObject::connect(field, &QObject::destroyed, f, [f, field] { f->enters.erase(field); });
  return 0;
}
