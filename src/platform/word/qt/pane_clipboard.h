// The panes' clipboard. Copied text goes to the application's clipboard with its formatting,
// and to the system's as plain text, as a package another process of ours reads whole, and
// marked as the application's. Paste, in any pane of any document, takes the application's
// while the system's holds that mark, else the richest form the system's holds: such a
// package, an image, text. A piece still offered when the process quits is kept for the next
// Word, which pastes it while the clipboard stays empty.
#pragma once

namespace word {
class Selection;
}  // namespace word

namespace word::qt {

// Starts following the system clipboard, as a window of the process opens: what comes on it
// later makes the pieces copied here older.
void watchSystemClipboard();
// Copies the selection to both clipboards; nothing when it selects nothing or its document
// has no application.
void copySelection(Selection& sel);
// Puts what the clipboards hold in place of the selection, the insertion point after it.
void pasteOver(Selection& sel);

}  // namespace word::qt
