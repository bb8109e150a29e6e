/*
 * Breaks styled runs into lines, then places the lines in the rectangle. The breaker cuts text
 * into words and stretches of spaces, measures each and starts a new line when a word no longer
 * fits. Once the trailing spaces are trimmed, the line widths and heights are final and the
 * alignment can share out the free space. Neighbouring pieces that look alike are joined again at
 * the end.
 */
#include "platform/window/TextLayout.h"

#include <algorithm>

namespace dl {

namespace {

// A word or a stretch of spaces, with the width it was measured at.
struct Piece {
  std::string text;
  TextStyle style;
  float size;
  float width;
  bool space;
};

struct Line {
  std::vector<Piece> pieces;
  float width = 0;
  float height = 0;
};

class Breaker {
 public:
  // Starts with one line so that there is a last line to add to. The measure is kept by reference
  // and must outlive the breaker.
  Breaker(float width, const TextLayout::Measure& measure) : width_(width), measure_(measure) { lines_.emplace_back(); }

  void add(const std::string& text, const TextStyle& style, float size) {
    size_t i = 0;
    while (i < text.size()) {
      if (text[i] == '\n') {
        newLine(size, false);
        ++i;
        continue;
      }
      bool space = text[i] == ' ';
      size_t end = i;
      while (end < text.size() && text[end] != '\n' && (text[end] == ' ') == space) ++end;
      word(text.substr(i, end - i), style, size, space);
      i = end;
    }
  }

  std::vector<Line> finish() {
    for (Line& line : lines_) trimEnd(line);
    // Hands the lines over, so this is the last call on a breaker.
    return std::move(lines_);
  }

 private:
  void word(std::string text, const TextStyle& style, float size, bool space) {
    float w = measure_(text, style, size);
    Line& line = lines_.back();
    // Spaces never cause a wrap, and a word wider than the rectangle stays whole on a line of its
    // own. The small tolerance keeps rounding from wrapping text that fits exactly.
    if (!space && !line.pieces.empty() && line.width + w > width_ + 0.01f) newLine(size, true);
    // Fetched again because newLine may have moved the lines in memory, leaving the earlier
    // reference dangling.
    Line& current = lines_.back();
    if (space && current.pieces.empty() && wrapped_) return;  // a wrapped line starts with its next word
    current.pieces.push_back({std::move(text), style, size, w, space});
    current.width += w;
    current.height = std::max(current.height, size * TextLayout::kLineSpacing);
  }

  void newLine(float size, bool wrapped) {
    Line& last = lines_.back();
    // Gives a blank line the height of the text it was typed in.
    last.height = std::max(last.height, size * TextLayout::kLineSpacing);
    lines_.emplace_back();
    wrapped_ = wrapped;
  }

  static void trimEnd(Line& line) {
    // Hanging spaces would otherwise shift centred and right-aligned text to the left.
    while (!line.pieces.empty() && line.pieces.back().space) {
      line.width -= line.pieces.back().width;
      line.pieces.pop_back();
    }
  }

  float width_;
  const TextLayout::Measure& measure_;
  std::vector<Line> lines_;
  bool wrapped_ = false;
};

// How far along the free space the alignment puts things: 0, half or all of it.
float across(TextAlignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// The alignments count row by row, three to a row: value 5 is all the way across and half the way
// down.
float down(TextAlignment a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

// Pieces of a line share its bottom, so small letters sit on the line as big ones do.
void place(const Line& line, float x, float top, std::vector<PlacedText>& out) {
  for (const Piece& p : line.pieces) {
    // With a line height of 24, a piece of size 10 is 12 high and starts 12 below the top.
    float y = top + line.height - p.size * TextLayout::kLineSpacing;
    // Equal style, size and y mean the piece continues the one before, so a whole line in one
    // style becomes one entry.
    bool joins = !out.empty() && out.back().style == p.style && out.back().size == p.size && out.back().y == y;
    if (joins) out.back().text += p.text;
    else out.push_back({p.text, p.style, p.size, x, y});
    x += p.width;
  }
}

}  // namespace

std::vector<PlacedText> TextLayout::layout(const std::vector<TextRun>& runs, float baseSize, float width, float height,
                                           TextAlignment alignment, const Measure& measure) {
  Breaker breaker(width, measure);
  for (const TextRun& run : runs)
    breaker.add(run.text, run.style, run.style.size > 0 ? static_cast<float>(run.style.size) : baseSize);
  std::vector<Line> lines = breaker.finish();
  float total = 0;
  for (const Line& line : lines) total += line.height;
  // Negative when the text is taller than the rectangle: 60 in 40, aligned to the middle, starts
  // at -10 and overflows equally at both ends.
  float y = (height - total) * down(alignment);
  std::vector<PlacedText> out;
  for (const Line& line : lines) {
    place(line, (width - line.width) * across(alignment), y, out);
    y += line.height;
  }
  return out;
}

}  // namespace dl
