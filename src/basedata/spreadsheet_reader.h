#pragma once

#include "shell/status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// One data row of a sheet: the number of its line as the user sees it (the header is line 1;
// a CSV record that spans lines carries the line it starts on) and its cells, trimmed.
struct SheetRow {
    int line = 0;
    QStringList cells;

    // The cell at a column, empty when the row is shorter.
    QString cell(int column) const { return column >= 0 && column < cells.size() ? cells.at(column) : QString(); }
};

// A sheet as read: the first row names the columns, the rows follow. Rows whose cells are all
// empty are left out (spreadsheets carry trailing blank rows); line numbers are kept as they
// were, so a refused row can be found in the file. A row holds the cells up to its last
// non-empty one within the header's columns: a cell beyond the last named column has no meaning.
struct Sheet {
    enum class Kind { Csv, Xls, Xlsx };
    Kind kind = Kind::Csv;
    QString encoding;  // CSV only: "UTF-8", "UTF-16" or "Windows-1256"
    QStringList header;
    std::vector<SheetRow> rows;
};

// Reads the first sheet of a spreadsheet file: CSV (UTF-8, Windows-1256 or UTF-16 with its
// byte-order mark; comma, semicolon or tab separated), .xls (BIFF, through FreeXL) or .xlsx
// (Office Open XML). The kind is taken from the file's first bytes, not its name, since exported
// files are often misnamed. Numbers come back as the shortest text that gives the same value
// ("700005", "2.3"), so every kind of file gives the same cells.
//
// Nothing is sized from what a file claims (a cell reference, a row number, a dimension): a file
// is read up to maxBytes (a CSV, an .xls, each part of an .xlsx; pipes and devices too), cell
// references past a sheet's last column (XFD, 16384) or row (1048576) are refused, and so is a
// sheet of more than kMaxCells cells up to its last named column.
class SpreadsheetReader {
public:
    static constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;
    static constexpr int kMaxColumns = 16384;
    static constexpr int kMaxRows = 1048576;
    static constexpr qint64 kMaxCells = 2000000;

    static Result<Sheet> read(const QString& path, qint64 maxBytes = kMaxBytes);

    // Parses CSV bytes: the encoding is decided for the whole file (see decodeTextFile), quotes
    // are doubled inside quoted cells, a quoted cell may hold separators and line breaks, and
    // nothing but blanks may follow its closing quote.
    static Result<Sheet> parseCsv(const QByteArray& bytes);
};
