// Numbers as the operator types them, read the same way whatever the process's locale: a
// decimal point and a decimal comma both mark the decimals ("12.5" and "12,5" are twelve and
// a half), and a group separator is never guessed at ("1,234.5", "1.234,5" and "1 234" are
// refused). Shown with a point and no group separator, everywhere.
#pragma once

#include <QString>
#include <QStringView>

namespace runtime_impl {

struct TypedNumber {
  enum Kind {
    kNumber,          // `value` holds it
    kEmpty,           // nothing typed
    kNotANumber,      // letters, signs in the wrong place, no digit
    kAmbiguous,       // two decimal marks, or a space or apostrophe between digits
    kTooManyDecimals, // more digits after the mark than the field shows
    kNotWhole,        // a decimal mark in a field of whole numbers
  };
  Kind kind = kEmpty;
  double value = 0.0;
};

// Reads `text` (surrounding spaces ignored): an optional sign ('+', '-' or U+2212), digits and
// at most one decimal mark, '.' or ',', with a digit somewhere. `decimals` is the most digits
// allowed after the mark; 0 makes it a field of whole numbers, which takes no mark at all.
TypedNumber ReadTypedNumber(QStringView text, int decimals);

// Why `number` (read from `text`) cannot be taken, for a line the operator reads: "a group
// separator or a second decimal mark ...". Empty for a number.
QString TypedNumberFault(const TypedNumber& number, int decimals);

// `value` as every number field shows it: a point, no group separator, `decimals` digits
// after the point (a whole number for 0); negative `decimals` gives the shortest exact form.
QString ShownNumber(double value, int decimals);

}  // namespace runtime_impl
