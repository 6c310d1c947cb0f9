#pragma once
// Text: a label drawn in its rectangle, in a font of the front end (empty: its default),
// aligned to one of nine anchors. With richText on, markup tags such as <b>, <i>,
// <color=#ff0000> and <size=40> style parts of it and are not shown themselves.

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void setText(const std::string& text) { text_ = text; }

  std::string font;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1.f;
  // Set smaller, by as much as it takes, when its lines at fontSize would not fit its
  // rectangle (a number that grows on a small badge); never larger than fontSize.
  bool shrinkToFit = false;

  // The characters shown: the text without its markup tags when richText is on.
  std::string visibleText() const;

 private:
  std::string text_;
};

// The text without markup tags: <b>, </b>, <i>, </i>, <size=..>, </size>, <color=..>,
// </color>. Anything else in angle brackets is shown as written.
std::string stripRichText(const std::string& text);

}  // namespace engine
