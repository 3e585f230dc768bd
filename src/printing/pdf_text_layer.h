#pragma once

#include <QByteArray>

// The text layer of the PDFs the program writes. The PDF writer names each glyph it embeds by
// the first character the font maps to it; a joined Arabic letter (initial, medial, final) is
// reachable only through its presentation form (U+FB50..U+FDFF, U+FE70..U+FEFF), so copying or
// searching "بیمار" found nothing. The glyph-to-character maps are rewritten with those forms
// folded to the letters they stand for; the drawing is not touched.
namespace pdf_text_layer {

// The PDF with every character map of its fonts folded as above, its cross-reference table made
// to match. A file it cannot read as the writer lays it out is returned as it is.
QByteArray foldPresentationForms(const QByteArray& pdf);

// One character map (the text of its stream) folded; the same bytes when nothing needed it.
QByteArray foldedCharacterMap(const QByteArray& cmap);

}  // namespace pdf_text_layer
