/*
 * Implements the spin boxes of number_inputs.h. Both read text with ReadTypedNumber after
 * stripping prefix and suffix, use the C locale with group separators rejected, and have an empty
 * fixup so Qt never rewrites text. Their validators answer Intermediate, not Invalid, for
 * unreadable text up to kLongestText characters, so keystrokes are kept; the verdict waits for
 * commitTyped, which runs on Enter, focus-out or a step, and only when textEdited has set edited_.
 * DoubleInput then restores a refused text in red through afterCommit once the base class has put
 * its number back; IntInput prints the refusal and keeps its value.
 */
#include "number_inputs.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

#include <cmath>
#include <cstdio>
#include <limits>

#include "typed_number.h"

namespace runtime_impl {
namespace {

// The typed part of a spin box's text: without its prefix and suffix, if they are still there.
QString body(const QString& prefix, const QString& suffix, QString text) {
  // The prefix goes only from the start. The suffix is tried whole and then trimmed, so with
  // suffix " mm" the text "12.5mm" loses "mm" and reads "12.5".
  if (!prefix.isEmpty() && text.startsWith(prefix)) text.remove(0, prefix.size());
  if (!suffix.isEmpty()) {
    if (text.endsWith(suffix)) {
      text.chop(suffix.size());
    } else if (const QString bare = suffix.trimmed(); !bare.isEmpty() && text.endsWith(bare)) {
      text.chop(bare.size());
    }
  }
  return text.trimmed();
}

// The field's name for the operator: its tooltip up to the first ';' ("X target position"),
// else its object name.
QString fieldName(const QWidget* w) {
  const QString tip = w->toolTip().section(u';', 0, 0).trimmed();
  return tip.isEmpty() ? w->objectName() : tip;
}

// DoubleInput passes -1 for the decimals, so each bound is shown as the shortest text that reads
// back as that bound.
QString rangeFault(double minimum, double maximum, int decimals) {
  return QStringLiteral("the field takes %1 to %2").arg(ShownNumber(minimum, decimals), ShownNumber(maximum, decimals));
}

void printRefusal(const QWidget* w, const QString& typed, const QString& fault, const QString& after) {
  const QString line = QStringLiteral("%1: \"%2\" refused: %3; %4").arg(fieldName(w), typed.trimmed(), fault, after);
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// The C locale shows a point and no grouping; RejectGroupSeparator makes Qt's own parsing refuse
// "1,000" as well.
QLocale fieldLocale() {
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return c;
}

// Text longer than any number a field shows is no typing worth keeping.
constexpr qsizetype kLongestText = 200;

bool isEnter(const QKeyEvent* event) {
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

// ---- DoubleInput -----------------------------------------------------------------------------

DoubleInput::DoubleInput(QWidget* parent) : QDoubleSpinBox(parent) {
  setLocale(fieldLocale());
  // textEdited comes only from typing, not from setValue or setText, so numbers the program sets
  // never start a commit.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { edited_ = true; });
}

QValidator::State DoubleInput::validate(QString& text, int&) const {
  const TypedNumber n = ReadTypedNumber(body(prefix(), suffix(), text), decimals());
  if (n.kind == TypedNumber::kNumber && n.value >= minimum() && n.value <= maximum()) {
    return QValidator::Acceptable;
  }
  // Only text longer than kLongestText is refused outright, which stops further typing past that
  // length.
  return text.size() > kLongestText ? QValidator::Invalid : QValidator::Intermediate;
}

double DoubleInput::valueFromText(const QString& text) const {
  const TypedNumber n = ReadTypedNumber(body(prefix(), suffix(), text), decimals());
  // Unreadable text yields the current value, so the base class keeps its number; telling of the
  // refusal is left to commitTyped.
  return n.kind == TypedNumber::kNumber ? n.value : value();
}

QString DoubleInput::textFromValue(double v) const { return ShownNumber(v, decimals()); }

// Nothing is mended: a group separator is not removed, so no text becomes another number.
void DoubleInput::fixup(QString&) const {}

void DoubleInput::commitTyped() {
  edited_ = false;
  const QString typed = lineEdit()->displayText();
  const QString bare = body(prefix(), suffix(), typed);
  const TypedNumber n = ReadTypedNumber(bare, decimals());
  QString fault = TypedNumberFault(n, decimals());
  // Written as a negated range test so that it is also true for a NaN value.
  if (fault.isEmpty() && !(n.value >= minimum() && n.value <= maximum())) {
    fault = rangeFault(minimum(), maximum(), -1);
  }
  if (fault.isEmpty()) {
    clearRefusal();
    // Called before the base class handles the key, so the committed callback runs ahead of the
    // spin box's own signals.
    if (committed) committed(n.value);
    return;
  }
  refused_ = true;
  refusedText_ = typed;
  printRefusal(this, bare, fault, QStringLiteral("the field holds no number until one is typed"));
  // NaN tells the receiver the field holds no number, so nothing acts on the refused text.
  if (committed) committed(std::numeric_limits<double>::quiet_NaN());
}

// The spin box has put its last number back; a refused text is shown again, marked.
void DoubleInput::afterCommit() {
  if (!refused_) return;
  {
    // Blocked so the line edit's change signals do not reach the spin box while the refused text
    // is put back.
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(refusedText_);
  }
  // The normal palette is saved only once, so a second refusal in a row does not store the red one
  // as normal.
  if (!marked_) {
    normalPalette_ = palette();
    marked_ = true;
  }
  QPalette p = normalPalette_;
  p.setColor(QPalette::Text, QColor(0xB0, 0x00, 0x00));
  p.setColor(QPalette::Base, QColor(0xFF, 0xE4, 0xE4));
  setPalette(p);
}

void DoubleInput::clearRefusal() {
  refused_ = false;
  refusedText_.clear();
  if (marked_) {
    setPalette(normalPalette_);
    marked_ = false;
  }
}

void DoubleInput::showNumber(double v) {
  clearRefusal();
  // Clearing edited_ drops unfinished typing, so it is not committed at a later focus-out over the
  // number shown here.
  edited_ = false;
  setValue(v);
}

void DoubleInput::keyPressEvent(QKeyEvent* event) {
  const bool enter = isEnter(event);
  if (enter && edited_) commitTyped();
  QDoubleSpinBox::keyPressEvent(event);
  // Run after the base class, which has just put its last number back into the text.
  if (enter) afterCommit();
}

void DoubleInput::focusOutEvent(QFocusEvent* event) {
  if (edited_) commitTyped();
  QDoubleSpinBox::focusOutEvent(event);
  // Runs even without an edit, so a refused text stays shown in red when the focus leaves again.
  afterCommit();
}

void DoubleInput::stepBy(int steps) {
  if (edited_) {
    commitTyped();
    if (refused_) {  // a step from a number the field no longer shows would be a guess
      afterCommit();
      return;
    }
  }
  clearRefusal();
  QDoubleSpinBox::stepBy(steps);
  // A step is a commit too: the callback receives the stepped value.
  if (committed) committed(value());
}

// ---- IntInput --------------------------------------------------------------------------------

IntInput::IntInput(QWidget* parent) : QSpinBox(parent) {
  setLocale(fieldLocale());
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { edited_ = true; });
}

QValidator::State IntInput::validate(QString& text, int&) const {
  const TypedNumber n = ReadTypedNumber(body(prefix(), suffix(), text), 0);
  if (n.kind == TypedNumber::kNumber && n.value >= minimum() && n.value <= maximum()) {
    return QValidator::Acceptable;
  }
  return text.size() > kLongestText ? QValidator::Invalid : QValidator::Intermediate;
}

int IntInput::valueFromText(const QString& text) const {
  const TypedNumber n = ReadTypedNumber(body(prefix(), suffix(), text), 0);
  // Out-of-range text is refused here too; with a range of 0 to 10, typing "12" keeps the current
  // value.
  return n.kind == TypedNumber::kNumber && n.value >= minimum() && n.value <= maximum()
             ? static_cast<int>(n.value)
             : value();
}

QString IntInput::textFromValue(int v) const { return QString::number(v); }

void IntInput::fixup(QString&) const {}

bool IntInput::commitTyped() {
  edited_ = false;
  const QString bare = body(prefix(), suffix(), lineEdit()->displayText());
  const TypedNumber n = ReadTypedNumber(bare, 0);
  QString fault = TypedNumberFault(n, 0);
  if (fault.isEmpty() && !(n.value >= minimum() && n.value <= maximum())) {
    fault = rangeFault(minimum(), maximum(), 0);
  }
  if (fault.isEmpty()) {
    if (committed) committed(static_cast<int>(n.value));
    return true;
  }
  // The printed line names the number the field keeps, since the base class will go on showing it.
  printRefusal(this, bare, fault, QStringLiteral("the field keeps %1").arg(value()));
  return false;
}

void IntInput::keyPressEvent(QKeyEvent* event) {
  if (isEnter(event) && edited_) commitTyped();
  QSpinBox::keyPressEvent(event);
}

void IntInput::focusOutEvent(QFocusEvent* event) {
  if (edited_) commitTyped();
  QSpinBox::focusOutEvent(event);
}

// Text refused is told first; the step is then from the number the field keeps.
void IntInput::stepBy(int steps) {
  if (edited_) commitTyped();
  QSpinBox::stepBy(steps);
}

}  // namespace runtime_impl
