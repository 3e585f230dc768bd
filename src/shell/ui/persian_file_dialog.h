#pragma once

class QFileDialog;

// Qt's own file dialog in the program's language: right to left, the Persian locale, and the
// file list's columns (name, size, kind, date) in Persian with sizes in Persian units and dates
// in the Solar Hijri calendar, whatever the machine's locale. Qt's labels and buttons follow its
// Persian catalogue, loaded at start-up.
void makePersian(QFileDialog& dialog);
