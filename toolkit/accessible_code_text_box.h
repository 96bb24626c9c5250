#pragma once
// What screen readers read in a pane: its text with each code that speech would drop (the
// control codes, 127, 128-159, the soft hyphen) as its number, so that line reading and
// say-all say every code. A code 0 would also end the text on its way to the screen
// reader. Offsets are those of this spoken text; the caret, the selection and the places
// of characters are translated to and from the pane's.

#include <QString>
#include <QTextDocument>
#include <vector>

namespace toolkit {

// A character of the document spoken as more than itself.
struct SpokenName {
  int position;  // in the document
  int offset;    // in the spoken text
  int length;
};

struct SpokenText {
  QString text;
  std::vector<SpokenName> names;  // in the order of the text

  // The offset where the document's `position` is spoken, and back (an offset inside a
  // name is the position of its character).
  int OffsetOf(int position) const;
  int PositionOf(int offset) const;
  // The spoken span of the character spoken at `offset`.
  std::pair<int, int> CharacterAt(int offset) const;
};

// The spoken text of a pane's document: lines separated by "\n".
SpokenText SpokenFromDocument(const QTextDocument& document);

// Has Qt give each text box the accessible interface that speaks its text so.
void InstallAccessibleCodeTextBoxes();

}  // namespace toolkit
