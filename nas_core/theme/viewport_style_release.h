#pragma once

class QApplication;

// Qt 6.4's style-sheet style caches what it looks up for a scroll area's
// viewport when it paints the viewport's background, but viewports take no
// style sheet of their own, so it never learns when one goes: each list or
// scroll area that a page opens and closes leaves its entry behind (about a
// kilobyte), and a long session grows without end. Once installed, every
// viewport that goes takes its entries with it.
namespace ViewportStyleRelease {

void install(QApplication &app);

} // namespace ViewportStyleRelease
