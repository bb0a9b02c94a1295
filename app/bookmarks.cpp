#include "bookmarks.h"

#include <cstdio>
#include <string>
#include <vector>

#include "dispatch.h"
#include "gui_runtime.h"
#include "lts.h"
#include "panel_ids.h"
#include "setting_text.h"

namespace {

constexpr char kBookmarksKey[] = "bookmarks/positions";

struct Bookmark {
  std::string name;
  double mm[3];
};

// The list's rows, in the order shown.
std::vector<Bookmark> bookmarks;
// Stored lines that do not read back as positions: not shown, but written back as they
// were, so that no save erases them.
std::vector<std::string> unreadable;

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1) {
    parts.push_back(text.substr(from, at - from));
  }
  parts.push_back(text.substr(from));
  return parts;
}

// One line per position: name, x, y and z separated by tabs (names hold no control
// characters); the unreadable lines follow.
std::string encode() {
  std::vector<std::string> lines;
  for (const Bookmark& b : bookmarks) {
    lines.push_back(b.name);
    for (double mm : b.mm) lines.back() += '\t' + SettingNumber(mm);
  }
  lines.insert(lines.end(), unreadable.begin(), unreadable.end());
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

bool decode(const std::string& line, Bookmark* b) {
  const std::vector<std::string> fields = split(line, '\t');
  if (fields.size() != 4 || fields[0].empty()) return false;
  b->name = fields[0];
  for (int axis = 0; axis < 3; axis++) {
    if (!ParseSettingNumber(fields[static_cast<std::size_t>(axis) + 1], &b->mm[axis])) return false;
  }
  return true;
}

std::string positionText(const Bookmark& b) {
  char text[128];
  snprintf(text, sizeof text, "X %.3f  Y %.3f  Z %.3f mm", b.mm[0], b.mm[1], b.mm[2]);
  return text;
}

std::string rowText(const Bookmark& b) { return b.name + "   " + positionText(b); }

void save() { SetSetting(kBookmarksKey, encode().c_str()); }

// The typed name with control characters made spaces and outer spaces trimmed; a name of the
// form P<n> not yet in the list when none is typed.
std::string typedName() {
  char typed[256];
  GetCtrlString(p1_h, PANEL_BOOKMARK_NAME, typed, sizeof typed);
  std::string name = typed;
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) name.clear();
  else name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  for (int n = 1; name.empty(); n++) {
    const std::string candidate = "P" + std::to_string(n);
    bool taken = false;
    for (const Bookmark& b : bookmarks) taken = taken || b.name == candidate;
    if (!taken) name = candidate;
  }
  return name;
}

// The selected row, or -1 after a line that says so.
int selected(const char* action) {
  int row = -1;
  GetCtrlIndex(p1_h, PANEL_BOOKMARK_LIST, &row);
  if (row < 0 || static_cast<std::size_t>(row) >= bookmarks.size()) {
    printf("%s: no position selected\n", action);
    return -1;
  }
  return row;
}

// The next Mark starts from an empty name, so it cannot replace the one just kept unasked.
void clearName() { SetCtrlString(p1_h, PANEL_BOOKMARK_NAME, ""); }

// Asks before a position of the same name is replaced; says so when it is not.
bool replaceConfirmed(const Bookmark& old, const Bookmark& b) {
  const std::string question = "A position named \"" + b.name + "\" is kept already:\n" + positionText(old) +
                               "\n\nReplace it with\n" + positionText(b) + "?";
  if (ConfirmPopup("Replace position", question.c_str()) == 1) return true;
  printf("Position \"%s\" kept as it was\n", b.name.c_str());
  return false;
}

}  // namespace

void RestoreBookmarks(void) {
  bookmarks.clear();
  unreadable.clear();
  ClearListCtrl(p1_h, PANEL_BOOKMARK_LIST);
  std::string text;
  if (!ReadSetting(kBookmarksKey, &text) || text.empty()) return;
  for (const std::string& line : split(text, '\n')) {
    Bookmark b;
    if (!decode(line, &b)) {
      unreadable.push_back(line);
      continue;
    }
    bookmarks.push_back(b);
    InsertListItem(p1_h, PANEL_BOOKMARK_LIST, -1, rowText(b).c_str());
  }
  if (!unreadable.empty()) {
    printf("Settings: %zu kept position%s unreadable and left out\n", unreadable.size(),
           unreadable.size() == 1 ? " is" : "s are");
  }
}

void BookmarkMark(void) {
  Bookmark b{typedName(), {}};
  for (int axis = 0; axis < 3; axis++) b.mm[axis] = LTS_GetPosition(axis);
  for (std::size_t row = 0; row < bookmarks.size(); row++) {
    if (bookmarks[row].name != b.name) continue;
    if (!replaceConfirmed(bookmarks[row], b)) return;
    bookmarks[row] = b;
    DeleteListItem(p1_h, PANEL_BOOKMARK_LIST, static_cast<int>(row));
    InsertListItem(p1_h, PANEL_BOOKMARK_LIST, static_cast<int>(row), rowText(b).c_str());
    SetCtrlIndex(p1_h, PANEL_BOOKMARK_LIST, static_cast<int>(row));
    printf("Position \"%s\" replaced: %s\n", b.name.c_str(), positionText(b).c_str());
    save();
    clearName();
    return;
  }
  bookmarks.push_back(b);
  InsertListItem(p1_h, PANEL_BOOKMARK_LIST, -1, rowText(b).c_str());
  SetCtrlIndex(p1_h, PANEL_BOOKMARK_LIST, static_cast<int>(bookmarks.size() - 1));
  printf("Position \"%s\" kept: %s\n", b.name.c_str(), positionText(b).c_str());
  save();
  clearName();
}

void BookmarkGoTo(void) {
  const int row = selected("Go to");
  if (row < 0) return;
  const Bookmark& b = bookmarks[static_cast<std::size_t>(row)];
  printf("Going to position \"%s\": %s\n", b.name.c_str(), positionText(b).c_str());
  for (int axis = 0; axis < 3; axis++) GoToChecked(axis, b.mm[axis]);
}

void BookmarkDelete(void) {
  const int row = selected("Delete");
  if (row < 0) return;
  printf("Position \"%s\" deleted\n", bookmarks[static_cast<std::size_t>(row)].name.c_str());
  bookmarks.erase(bookmarks.begin() + row);
  DeleteListItem(p1_h, PANEL_BOOKMARK_LIST, row);
  save();
}
