// What the Qt windows tell assistive technology beyond what Qt publishes by itself:
// the windows of the tables as windows, notes read through their text, and charts.
#pragma once

class QLabel;
class QString;
class QWidget;

// Publishes `window` as a window (AT-SPI role "frame") named by its caption, and
// `note` as a note whose text is read through the text interface. Both take effect
// once InstallTableAccessibility has run, which also publishes every QtChart as a
// chart (AT-SPI role "chart") described by its text.
void MarkTableWindow(QWidget& window);
void MarkNote(QLabel& note);

// Installs the accessible-interface factory for the marked widgets, once; later
// calls do nothing. Needs the application.
void InstallTableAccessibility();

// Tells assistive technology that the live note `note` now says `after` in place of
// `before`, as a box's change is told, so that a screen reader speaks it.
void AnnounceNoteChange(QLabel& note, const QString& before, const QString& after);
