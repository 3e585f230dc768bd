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
// were, so a refused row can be found in the file.
struct Sheet {
    enum class Kind { Csv, Xls, Xlsx };
    Kind kind = Kind::Csv;
    QString encoding;  // CSV only: "UTF-8" or "Windows-1256"
    QStringList header;
    std::vector<SheetRow> rows;
};

// Reads the first sheet of a spreadsheet file: CSV (UTF-8 or Windows-1256, comma, semicolon or
// tab separated), .xls (BIFF, through FreeXL) or .xlsx (Office Open XML). The kind is taken from
// the file's first bytes, not its name, since exported files are often misnamed. Numbers come
// back as the shortest text that gives the same value ("700005", "2.3"), so every kind of file
// gives the same cells.
class SpreadsheetReader {
public:
    enum class TextEncoding { Utf8, Windows1256 };

    static Result<Sheet> read(const QString& path);

    // A UTF-8 byte-order mark, or bytes that are valid UTF-8, mean UTF-8; anything else is taken
    // as Windows-1256, the encoding older Persian spreadsheets export.
    static TextEncoding detectEncoding(const QByteArray& bytes);
    static QString decode(const QByteArray& bytes, TextEncoding encoding);

    // Parses CSV text (quotes doubled inside quoted cells; a quoted cell may hold separators and
    // line breaks).
    static Result<Sheet> parseCsv(const QByteArray& bytes);
};
