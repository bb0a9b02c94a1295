// Numbers typed into the real panel, keys and clicks through Qt's event system, under the
// locale the test runs in: CTest runs this suite three times, with LC_ALL=C, en_US.UTF-8 and
// de_DE.UTF-8. In every one, "12.5" and "12,5" are twelve and
// a half, a group separator is refused with a line and moves nothing, and numbers are shown
// and printed with a point.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QLineEdit>
#include <QLocale>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

#include "gui_runtime.h"
#include "motion_sim.h"
#include "operator.h"
#include "panel_actions.h"
#include "panel_ids.h"
#include "rig.h"
#include "runtime_testing.h"

namespace {

// The value of LC_ALL, or "" when it is not set.
std::string testLocale() {
  const char* name = std::getenv("LC_ALL");
  return name ? name : "";
}

// Clears the user-scope INI settings named in the call. sync writes the emptied store out before
// the program's entry reads it.
void clearSettings() {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Quarlex", "Quarlex");
  settings.clear();
  settings.sync();
}

// Settings are cleared before and after each test, so limits, targets or grids typed in one test
// never reach the next.
class LocaleTest : public SimulatedRigTest {
 protected:
  LocaleTest() : SimulatedRigTest(200.0) {}
  void SetUp() override {
    SimulatedRigTest::SetUp();
    clearSettings();
  }
  void TearDown() override {
    clearSettings();
    SimulatedRigTest::TearDown();
  }
};

QWidget* widgetOf(int control) { return runtime_testing::controlWidget(p1_h, control); }

// The two commands of an absolute go-to, at 409600 units per mm, with the cast truncating toward
// zero. For example, 12.5 mm gives 5120000 and 0.25 mm gives 102400.
std::vector<Command> absoluteMove(int axis, double mm) {
  const auto units = static_cast<long long>(mm * 409600.0);
  return {{"ISC_SetMoveAbsolutePosition", axis, {units}}, {"ISC_MoveAbsolute", axis, {}}};
}

// One key of the typing: a character, or the keypad's decimal key sending `text`.
struct Key {
  QString text;
  bool keypad = false;
};

// Replaces the input's text by typing `keys` (Ctrl+A first), and Tab when `enter`, which leaves
// the field and so commits the text (Return would also press a target field's Go to).
void typeKeys(Operator& op, int control, const std::vector<Key>& keys, bool enter) {
  // Focus first, then Ctrl+A selects the whole text, so the typed keys replace it rather than add
  // to it.
  Focus(op, control);
  op.onGuiThread([&] {
    QWidget* w = widgetOf(control);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    for (const Key& k : keys) {
      if (k.keypad) {
        // The key code follows the text: Key_Comma for ",", otherwise Key_Period. Press and
        // release are sent separately, each with KeypadModifier.
        const Qt::Key key = k.text == u"," ? Qt::Key_Comma : Qt::Key_Period;
        QTest::sendKeyEvent(QTest::Press, w, key, k.text, Qt::KeypadModifier);
        QTest::sendKeyEvent(QTest::Release, w, key, k.text, Qt::KeypadModifier);
      } else {
        QTest::keyClicks(w, k.text);
      }
    }
    if (enter) QTest::keyClick(w, Qt::Key_Tab);
  });
}

// The whole text is typed as one ordinary key string. By default it is committed with Tab.
void typeText(Operator& op, int control, const char* text, bool enter = true) {
  typeKeys(op, control, {{QString::fromUtf8(text)}}, enter);
}

// The text the spin box shows, suffix included, such as "12.5000 mm".
std::string fieldText(Operator& op, int control) {
  std::string text;
  op.onGuiThread([&] {
    text = qobject_cast<QAbstractSpinBox*>(widgetOf(control))->text().toStdString();
  });
  return text;
}

// rfind from position 0 can only match at the start, so this is a prefix test.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The C locale only needs its point checked. Any other must exist in the C library, or Qt cannot
// have taken it.
TEST_F(LocaleTest, TheSuiteRunsInTheLocaleItNames) {
  const std::string name = testLocale();
  ASSERT_FALSE(name.empty()) << "LC_ALL is not set";
  if (name == "C") {
    EXPECT_EQ(QLocale::system().decimalPoint(), u".");
    return;
  }
  // The C library has the locale (tools/setup-debian.sh generates it), and Qt reads it.
  locale_t generated = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  ASSERT_NE(generated, static_cast<locale_t>(nullptr)) << name << " is not generated";
  freelocale(generated);
  // Qt's locale name omits the encoding, so "de_DE.UTF-8" is compared as "de_DE".
  EXPECT_EQ(QLocale::system().name().toStdString(), name.substr(0, 5));
  EXPECT_EQ(QLocale::system().decimalPoint(), name == "de_DE.UTF-8" ? u"," : u".");
}

// Every case ends as the same number however it was typed. The field then shows it with four
// decimals and a point.
TEST_F(LocaleTest, TargetsTypedWithAPointOrACommaMoveToThatNumber) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    bool enter;  // else committed by the click on Go to
    double mm;
    const char* shown;
  };
  const Case cases[] = {
      {"a point", {{"12.5"}}, true, 12.5, "12.5000 mm"},
      {"a comma", {{"12,5"}}, true, 12.5, "12.5000 mm"},
      {"a point and leading zero", {{"0.250"}}, true, 0.25, "0.2500 mm"},
      {"a comma and leading zero", {{"0,250"}}, true, 0.25, "0.2500 mm"},
      {"a whole number", {{"250"}}, true, 250.0, "250.0000 mm"},
      {"the keypad's decimal key as a point", {{"12"}, {".", true}, {"5"}}, true, 12.5, "12.5000 mm"},
      {"the keypad's decimal key as a comma", {{"12"}, {",", true}, {"5"}}, true, 12.5, "12.5000 mm"},
      {"a comma, committed by the click", {{"7,5"}}, false, 7.5, "7.5000 mm"},
      {"a point, committed by the click", {{"0.5"}}, false, 0.5, "0.5000 mm"},
  };
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);  // a disabled stage would add its own line
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      typeKeys(op, PANEL_TARGET_X, c.keys, c.enter);
      // The count is taken after typing, so only lines printed by the Go to press are checked.
      const std::size_t before = op.lines().size();
      motion_sim::clearCallLog();
      Press(op, PANEL_GOTO_X);
      // Exactly one absolute move of axis 0, in the units absoluteMove computes from the expected
      // millimetres.
      EXPECT_EQ(Commands(), absoluteMove(0, c.mm));
      EXPECT_TRUE(op.linesSince(before).empty());
      EXPECT_DOUBLE_EQ(op.readDouble(PANEL_TARGET_X), c.mm);
      EXPECT_EQ(fieldText(op, PANEL_TARGET_X), c.shown);
    }
  });
  EXPECT_EQ(result, 0);
}

// Each text is tried twice: committed by leaving the field, then committed only by the click on Go
// to.
TEST_F(LocaleTest, AmbiguousOrUnfittingTextIsRefusedWithALineAndMovesNothing) {
  const char* const kAmbiguous =
      "a group separator or a second decimal mark makes it ambiguous (type 1234.5 or 1234,5)";
  struct Case {
    const char* typed;
    const char* reason;
  };
  const Case cases[] = {
      {"1,234.5", kAmbiguous},
      {"1.234,5", kAmbiguous},
      {"1.234.5", kAmbiguous},
      {"1 234", kAmbiguous},
      {"12a5", "it is not a number"},
      {"5000", "the field takes -1000 to 1000"},
      {"12.34567", "the field takes at most 4 decimals"},
  };
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);  // a disabled stage would add its own line
    for (const Case& c : cases) {
      for (const bool enter : {true, false}) {
        SCOPED_TRACE(std::string(c.typed) + (enter ? " with Return" : " and a click on Go to"));
        // Setting 20 first shows that the refusal clears the field's number, since reading it
        // afterwards gives NaN rather than 20.
        op.type(PANEL_TARGET_X, 20.0);
        const std::size_t before = op.lines().size();
        motion_sim::clearCallLog();
        typeText(op, PANEL_TARGET_X, c.typed, enter);
        Press(op, PANEL_GOTO_X);
        EXPECT_TRUE(Commands().empty());
        const std::vector<std::string> lines = op.linesSince(before);
        // Two lines are expected: the field's refusal, then the go-to of the resulting NaN, which
        // the soft limit check refuses.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], std::string("X target position: \"") + c.typed + "\" refused: " + c.reason +
                                "; the field holds no number until one is typed");
        EXPECT_EQ(lines[1], "Axis X: go to nan mm refused, outside its soft limits 0 to 300 mm");
        // The field keeps what was typed, and holds no number.
        EXPECT_EQ(fieldText(op, PANEL_TARGET_X).rfind(c.typed, 0), 0u) << fieldText(op, PANEL_TARGET_X);
        EXPECT_TRUE(std::isnan(op.readDouble(PANEL_TARGET_X)));
      }
    }
    // A number typed again is taken.
    typeText(op, PANEL_TARGET_X, "20,25");
    motion_sim::clearCallLog();
    Press(op, PANEL_GOTO_X);
    EXPECT_EQ(Commands(), absoluteMove(0, 20.25));
    EXPECT_EQ(fieldText(op, PANEL_TARGET_X), "20.2500 mm");
  });
  EXPECT_EQ(result, 0);
}

// Only X is on, with 3 points, so the scan's X moves are start plus k times step for k = 0, 1, 2.
// That gives 10.25, 10.75 and 11.25.
TEST_F(LocaleTest, ScanStartsStepsAndCountsAreTakenAsTyped) {
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);
    TypeGrid(op, Grid{{3, 1, 1}, {1, 0, 0}});
    typeText(op, PANEL_X0, "10,25");
    typeText(op, PANEL_DX, "0.5");
    const std::size_t before = op.lines().size();
    // "1.000" is refused, though it is a whole number, because the count field takes digits alone.
    // The field keeps its 3.
    typeText(op, PANEL_NX, "1.000");
    EXPECT_EQ(op.linesSince(before),
              std::vector<std::string>{"Number of points along x: \"1.000\" refused: the field takes a "
                                       "whole number, typed as digits alone; the field keeps 3"});
    EXPECT_EQ(op.readInt(PANEL_NX), 3);
    EXPECT_EQ(fieldText(op, PANEL_NX), "3");
    // A count of 150000 is not taken either: the field still reads 3, and the scan below runs 3
    // points.
    typeText(op, PANEL_NX, "150000");
    EXPECT_EQ(op.readInt(PANEL_NX), 3);
    motion_sim::clearCallLog();
    RunScan(op);
    const std::vector<Move> moves = AbsoluteMoves();
    const std::vector<Move> xs = {{'X', 10.25}, {'X', 10.75}, {'X', 11.25}};
    std::vector<Move> seen;
    // Moves of other axes are dropped, so only the X sequence is compared.
    for (const Move& m : moves) {
      if (m.axis == 'X') seen.push_back(m);
    }
    EXPECT_EQ(seen, xs);
    EXPECT_EQ(fieldText(op, PANEL_X0), "10.2500 mm");
    EXPECT_EQ(fieldText(op, PANEL_DX), "0.5000 mm");
  });
  EXPECT_EQ(result, 0);
}

// Opens the limits dialog, types into its fields by name and presses OK; true when the
// dialog closed.
bool editLimits(Operator& op, const std::vector<std::pair<const char*, const char*>>& text) {
  // click, not Press, because the dialog is modal. The wait holds until the active modal widget is
  // the one named limitsDialog.
  op.click(PANEL_LIMITS);
  EXPECT_TRUE(op.waitFor([&] {
    bool shown = false;
    op.onGuiThread([&] {
      QWidget* modal = QApplication::activeModalWidget();
      shown = modal && modal->objectName() == "limitsDialog";
    });
    return shown;
  }));
  bool open = true;
  op.onGuiThread([&] {
    QWidget* dialog = QApplication::activeModalWidget();
    // Fields are looked up by object name. Select-all before typing makes the keys replace their
    // text.
    for (const auto& [name, value] : text) {
      auto* field = dialog->findChild<QLineEdit*>(name);
      ASSERT_NE(field, nullptr) << name;
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, value);
    }
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // If the dialog is still the active modal after OK, it refused the values. Cancel then closes
    // it so the run can go on, and false is returned.
    open = QApplication::activeModalWidget() == dialog;
    if (open) {
      QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                        Qt::LeftButton);
    }
  });
  return !open;
}

TEST_F(LocaleTest, TheLimitsDialogReadsAPointOrACommaAndRefusesAGroupSeparator) {
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);  // a disabled stage would add its own line
    // Y's minimum is typed with a comma and its maximum with a point; both are taken.
    EXPECT_TRUE(editLimits(op, {{"yMin", "12,5"}, {"yMax", "200.5"}}));
    PressStop(op);
    EXPECT_TRUE(op.waitFor(
        [&] { return LabelText(op, "limitsLabel").find("Y 12.5 to 200.5,") != std::string::npos; }))
        << LabelText(op, "limitsLabel");
    const std::size_t before = op.lines().size();
    // The refused edit leaves one line, and the stored Y maximum stays "200.5".
    EXPECT_FALSE(editLimits(op, {{"yMax", "1.200,5"}}));
    PressStop(op);
    const std::vector<std::string> lines = op.linesSince(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(startsWith(lines[0], "Soft limits not taken, the dialog stays open: Y maximum \"1.200,5\": "
                                     "a group separator"))
        << lines[0];
    char stored[32];
    EXPECT_GT(GetSetting("limits/Ymax", stored, sizeof stored), 0);
    EXPECT_STREQ(stored, "200.5");
  });
  EXPECT_EQ(result, 0);
}

// Beyond the 300 mm soft limit, so the refusal line prints the target as 350.5 with a point.
TEST_F(LocaleTest, PrintedNumbersKeepAPoint) {
  const int result = RunQuarlex([&](Operator& op) {
    EnableAll(op);  // a disabled stage would add its own line
    typeText(op, PANEL_TARGET_X, "350,5");
    const std::size_t before = op.lines().size();
    Press(op, PANEL_GOTO_X);
    EXPECT_EQ(op.linesSince(before),
              std::vector<std::string>{"Axis X: go to 350.5 mm refused, outside its soft limits 0 to 300 mm"});
    char text[32];
    // %g follows the C library's numeric locale, so "0.5" shows that it still uses a point while
    // the program runs under the test's locale.
    std::snprintf(text, sizeof text, "%g", 0.5);
    EXPECT_STREQ(text, "0.5");
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
