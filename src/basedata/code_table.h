#pragma once

#include "shell/status.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

class Database;
struct UserRights;

// The six plain code tables (discount givers, wards, films, radiology and sonography executors,
// specialities) are kept by one editor: a code, a name, an active flag and, for the radiology
// executors, whether the executor is a doctor or a technician. A CodeTable describes one of them:
// where its rows live and what its form says.
struct CodeTable {
    enum class Kind { DiscountGivers, Wards, Films, RadiologyExecutors, SonographyExecutors, Specialities };

    // A column of the form's grid: what it shows and its heading.
    enum class Shown { Code, Name, Active, Doctor, Row };
    struct GridColumn {
        Shown shown;
        QString caption;
    };

    Kind kind;
    QString formName;      // the form's class name, also its objectName
    QString table;         // one of the fixed list below; never from outside
    bool codeIsText = false;
    QString activeColumn;  // "active" or "activ"
    QString doctorColumn;  // the doctor/technician flag; empty when the table has none
    QString menuItem;      // the main-menu item that opens the form; its right guards the commands

    QString caption;
    QString codeLabel;
    QString nameLabel;
    QString activeLabel;
    QString doctorLabel;
    QList<GridColumn> grid;
    bool deleteButtonShown = true;  // the wards form deletes from its tool bar and menu only
    int codeDigits = 9;             // as many digits as the code column holds
    int nameLength = 50;

    static const CodeTable& of(Kind kind);
    static const QList<Kind>& kinds();
};

// One row of a code table as the form shows it. The code is the text typed (digits; Persian
// digits are taken as the same digits).
struct CodeEntry {
    QString code;
    QString name;
    bool active = true;
    bool doctor = false;
    qint64 row = 0;  // the row number of tables that keep one; 0 otherwise
};

// The statements of one code table. The code is the key: no command stores a second row with a
// code that is already there.
class CodeTableStore {
public:
    CodeTableStore(Database& db, const CodeTable& table) : db_(db), table_(table) {}

    const CodeTable& table() const { return table_; }

    // The rows ordered by code (specialities by their row number); when typedName is not empty,
    // only those whose name contains it, compared in the normalised form of Persian letters.
    Result<std::vector<CodeEntry>> list(const QString& typedName = {});
    Result<std::optional<CodeEntry>> find(const QString& code);

    // A new row. Code and name are required; a code already present is refused with the message
    // that points to the edit command. The check and the insert run under one lock, so two
    // desks saving one code at once store it once.
    Status add(const CodeEntry& entry);
    // Changes the row with the code in place, or adds it when there is none.
    Status update(const CodeEntry& entry);
    // Removes the row with the code: true when there was one, false when nothing was there.
    Result<bool> remove(const CodeEntry& entry);

    // Whether the user may change this table: the right of the menu item that opens its form.
    bool mayChange(const UserRights& rights) const;

    // The code in its stored form (ASCII digits, no blanks), or nothing when the text is not a
    // code that fits the column.
    std::optional<QString> storedCode(const QString& typed) const;

private:
    Status required(const CodeEntry& entry, const QString& message, QString* code) const;
    QVariant boundCode(const QString& code) const;
    Result<bool> exists(const QString& code);
    Status insertRow(Database& db, const QString& code, const CodeEntry& entry);

    Database& db_;
    const CodeTable& table_;
};

// Narrowing a list by typed text: the column and the text are compared in the normalised form of
// Persian letters and digits, ASCII case ignored; %, _ and \ typed match themselves.
namespace text_match {
// "<normalised lower column> LIKE ? ESCAPE ..." for a column name the program chose.
QString containsCondition(const QString& column);
// The bound pattern: the typed text anywhere in the column.
QString containsPattern(const QString& typed);
}  // namespace text_match

// The form's messages.
namespace code_table_text {
inline const QString incompleteOnSave = QStringLiteral("اطلاعات ورودي شما ناقص مي باشد.");
inline const QString incomplete = QStringLiteral("اطلاعات ورودي شما ناقص مي باشد");
inline const QString codeExists =
    QStringLiteral("اطلاعاتي با اين شماره كد موجود مي باشد از دكمه ويرايش استفاده نماييد.");
inline const QString saved = QStringLiteral("اطلاعات اين كد ثبت گرديد");
inline const QString edited = QStringLiteral("اطلاعات اين كاربر ويرايش گرديد");
inline const QString deleted = QStringLiteral("اطلاعات اين كد حذف گرديد.");
inline const QString noRight = QStringLiteral("شما اجازه تغيير اين اطلاعات را نداريد");
}  // namespace code_table_text
