// Whether every text of a window fits its control: walks the window's widget tree and measures, with
// each control's own font and the application's style, what each visible control shows against the
// room its style gives the text. A text that is wider or higher than that room is drawn cut.
//
// Kinds of control and what is measured (one function each in fit_check.cpp):
//   label                 its text (or, word-wrapped, its longest word and its lines' height)
//   push button           its caption in the button's contents area
//   check box, option     its caption beside the indicator
//   frame (group box)     its title on the frame's top edge
//   combo box             every entry, so the widest one too, in the closed box's text field
//   list                  every entry across the list's visible width
//   table                 every column's header (when the header shows) and every cell of the data,
//                         each column's right edge inside the visible width (no horizontal scrolling)
//   status panel          its caption
//   text box              its text; a multi-line box's lines across its visible width
// Every visible control must also lie inside its parent, or its parent cuts it.
#ifndef TELLARC_TESTS_SUPPORT_FIT_CHECK_H
#define TELLARC_TESTS_SUPPORT_FIT_CHECK_H

#include <QWidget>

#include <string>
#include <vector>

// One text that does not fit: the control (its object name, within its named parents), what of it
// (caption, entry, "cell 3,1", ...), the text, and the pixels it needs against those it has.
struct CutText {
    std::string control;
    std::string part;
    std::string text;
    int needed = 0;
    int room = 0;
    bool height = false;  // the text is too high rather than too wide
};

// Every text of the window's visible controls that does not fit.
std::vector<CutText> FindCutTexts(const QWidget *window);
// Every text of one control that does not fit it, measured as FindCutTexts measures it.
std::vector<CutText> FindControlCutTexts(const QWidget *control);

// One line per finding, each starting with the window's name.
std::string DescribeCutTexts(const std::string &window, const std::vector<CutText> &cuts);

#endif
