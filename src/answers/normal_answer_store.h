#pragma once

#include "shell/lookup_query.h"
#include "shell/status.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

class Database;
struct UserRights;

// One normal-answer template: a ready-made report text of one service, in Farsi and Latin.
struct NormalAnswer {
    qint64 code = 0;
    std::optional<int> tcode;  // pasokh_n: 1 radiology, 0 mammography; pasokh_n3: 2 for sonography; none for pasokh_n2
    qint64 service = 0;
    QString title;      // onvan
    QString farsi;      // pasokh_f
    QString latin;      // pasokh_l
    QString alignment;  // "R", "L", or empty when null
};

// The three kinds of template the maintenance forms keep: radiology and mammography share the
// table pasokh_n (told apart by tcode), sonography has pasokh_n2.
enum class NormalAnswerKind { Radiology, Mammography, Sonography };

// Which template table the answer tab reads for a prescription's services.
enum class NormalAnswerSource { Radiology /*pasokh_n*/, Sonography /*pasokh_n2*/, Combined /*pasokh_n3*/ };

// The normal-answer templates. pasokh_n3 is a view over the two tables and is only read.
// A template's code is numbered max+1 within its own table, drawn inside the transaction that
// inserts it, so two desks adding templates at once never share a code.
class NormalAnswerStore {
public:
    explicit NormalAnswerStore(Database& db) : db_(db) {}

    // Whether a save adds a template or rewrites the one taken from a list. The form says which:
    // the store never guesses by looking the code up.
    enum class SaveAs { New, Edit };

    static constexpr int kTitleLength = 50;

    // The templates of these services (service <> 0), ordered by title; none for an empty list.
    Result<std::vector<NormalAnswer>> forServices(NormalAnswerSource source, const QList<qint64>& services);
    // The first template of pasokh_n3 with this code (radiology and sonography codes may collide:
    // first row wins), or none.
    Result<std::optional<NormalAnswer>> byCode(qint64 code);

    // Every template of a kind, ordered by title.
    Result<std::vector<NormalAnswer>> all(NormalAnswerKind kind);
    // The templates of a kind for one service, ordered by title.
    Result<std::vector<NormalAnswer>> ofService(NormalAnswerKind kind, qint64 service);
    // The code a new template of this kind would get now (max+1 of its table, 1 for the first).
    // Only a preview: save draws the code again.
    Result<qint64> nextCode(NormalAnswerKind kind);

    // The name of a service a template of this kind may belong to: radiology and mammography
    // templates take radiology and mammography services, sonography templates sonography ones.
    // An unknown or inactive service is refused with its message, focused on the service box.
    Result<QString> checkService(NormalAnswerKind kind, qint64 service);
    // checkService for the code as typed (ASCII or Persian digits); anything that is not a number
    // is an unknown service.
    Result<QString> checkService(NormalAnswerKind kind, const QString& typed);

    // Stores a template of this kind and gives its code. SaveAs::New draws a fresh code (the
    // answer's code is ignored); SaveAs::Edit rewrites the template with the answer's code.
    // Service and title are required, the title at most kTitleLength letters, and the service
    // must pass checkService. The alignment is stored "R" when it is "R", otherwise "L".
    Result<qint64> save(NormalAnswerKind kind, const NormalAnswer& answer, SaveAs as);

    // The pick list of the services a template of this kind is usually written for: the active
    // services of its own group.
    static LookupRequest serviceList(NormalAnswerKind kind);

    // Whether the user may keep templates of this kind (radiology and mammography: normalR;
    // sonography: normalS).
    static bool mayChange(NormalAnswerKind kind, const UserRights& rights);
    // The refusal shown to a user who may not.
    static QString noRight(NormalAnswerKind kind);

private:
    Result<std::vector<NormalAnswer>> list(const QString& sql, const QVariantList& values);

    Database& db_;
};

namespace normal_answer_text {
inline const QString unknownService = QStringLiteral(". گرافي اي با اين كد موجود نمي باشد");
inline const QString inactiveService = QStringLiteral(". اين گرافي در حال حاضر قابل انجام نمي باشد");
inline const QString incomplete = QStringLiteral("اطلاعات ورودي شما ناقص مي باشد");
inline const QString noServiceForList = QStringLiteral("کد گرافي مورد نظرتان را وارد نماييد");
inline const QString saved = QStringLiteral("پاسخهاي نرمال اين گرافي ثبت گرديد");
inline const QString edited = QStringLiteral("پاسخ نرمال اين گرافي ويرايش گرديد");
inline const QString titleTooLong = QStringLiteral("عنوان پاسخ حداكثر 50 حرف مي تواند باشد");
inline const QString noSuchTemplate = QStringLiteral("پاسخ نرمالي با اين کد موجود نمي باشد");
inline const QString noRightRadiology =
    QStringLiteral("شما مجوز ثبت پاسخ هاي نرمال راديولوژي و ماموگرافي را نداريد");
inline const QString noRightSonography = QStringLiteral("شما مجوز ثبت پاسخ هاي نرمال سونوگرافي را نداريد");
}  // namespace normal_answer_text
