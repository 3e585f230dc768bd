/*
 * Runs the combined and social-security claim commands for a period. The flags are parsed into a
 * CombinedRequest and checked by ClaimStore::check, and only then is the database opened and the
 * session's settings and server date loaded. social-security writes one file through
 * combined_export and stops. combined writes the combined file when --out is given, loading the
 * tamin codes for it, and a PDF list when --pdf is given, each from its own read of the rows.
 * Input errors return 2, failures after connecting return 1, and each written output is reported
 * on standard output.
 */
#include "cli/commands.h"

#include "claims/combined_claim.h"
#include "claims/combined_claim_list.h"
#include "shell/session.h"
#include "shell/session_settings.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

// radiology claims combined|social-security: the combined radiology and sonography claim of a
// period, as the combined diskette form writes it.
using namespace claims;

namespace {

const char* const kUsage =
    "usage: radiology claims combined|social-security --insurer CODE[,CODE...] --from yy/mm/dd --to yy/mm/dd\n"
    "         [--basis print|admission|prescription] [--sort print|admission|prescription|number]\n"
    "         [--special last|mixed] --out FILE [--pdf FILE] (combined) | [--out FILE] (social-security)";

struct Options {
    CombinedRequest request;
    QString out, pdf;
};

// Splits a comma list into codes: each trimmed part must be 1 to 15 ASCII digits, so "12, 40"
// gives 12 and 40 while "12,,40" or "12a" fails. Codes are appended, so repeated --insurer options
// add up.
bool codesFrom(const QString& value, QList<qint64>& codes)
{
    for (const QString& part : value.split(QLatin1Char(','))) {
        const QString code = part.trimmed();
        if (code.isEmpty() || code.size() > 15)
            return false;
        for (QChar c : code)
            if (c < u'0' || c > u'9')
                return false;
        codes << code.toLongLong();
    }
    return true;
}

// One of the words of `choices` (in the order of `values`); false for any other.
template <class T>
bool choose(const QString& value, const QStringList& choices, const std::vector<T>& values, T& into)
{
    // The match is exact and case-sensitive; choices and values must line up index for index.
    const qsizetype at = choices.indexOf(value);
    if (at < 0)
        return false;
    into = values[size_t(at)];
    return true;
}

bool readOptions(bool combined, const QStringList& a, Options& o, QTextStream& err)
{
    const QString job = combined ? QStringLiteral("combined") : QStringLiteral("social-security");
    for (int i = 0; i < a.size(); ++i) {
        const QString& option = a.at(i);
        if (i + 1 >= a.size()) {
            err << "claims " << job << ": " << option << " needs a value\n";
            return false;
        }
        const QString value = a.at(++i);
        // ok and expected are set only by the options that validate their value; the others leave
        // ok true.
        bool ok = true;
        QString expected;
        if (option == QLatin1String("--insurer")) {
            ok = codesFrom(value, o.request.claim.insurers);
            expected = QStringLiteral("insurer codes separated by commas");
        } else if (option == QLatin1String("--from")) {
            o.request.claim.from = value;
        } else if (option == QLatin1String("--to")) {
            o.request.claim.to = value;
        } else if (option == QLatin1String("--basis")) {
            ok = choose(value, {"print", "admission", "prescription"},
                        std::vector{DateBasis::Print, DateBasis::Admission, DateBasis::Prescription},
                        o.request.claim.basis);
            expected = QStringLiteral("print, admission or prescription");
        } else if (option == QLatin1String("--sort")) {
            ok = choose(value, {"print", "admission", "prescription", "number"},
                        std::vector{CombinedSort::PrintDate, CombinedSort::AdmissionDate,
                                    CombinedSort::PrescriptionDate, CombinedSort::Number},
                        o.request.sort);
            expected = QStringLiteral("print, admission, prescription or number");
        } else if (option == QLatin1String("--special")) {
            // last sets specialLast to true, mixed to false.
            ok = choose(value, {"last", "mixed"}, std::vector{true, false}, o.request.specialLast);
            expected = QStringLiteral("last or mixed");
        } else if (option == QLatin1String("--out")) {
            o.out = value;
        } else if (option == QLatin1String("--pdf") && combined) {
            o.pdf = value;
        } else {
            err << "claims " << job << ": unknown option " << option << "\n";
            return false;
        }
        if (!ok) {
            err << "claims " << job << ": " << option << " takes " << expected << ", not " << value << "\n";
            return false;
        }
    }
    // combined needs at least one of --out and --pdf; social-security may leave --out empty.
    if (combined && o.out.isEmpty() && o.pdf.isEmpty()) {
        err << "claims combined: --out FILE is required (the combined file's place is chosen, never assumed)\n";
        return false;
    }
    return true;
}

// A progress line on a terminal; nothing when standard error goes to a file or a pipe.
ClaimProgress terminalProgress(const QString& job)
{
    if (!isatty(STDERR_FILENO))
        return {};
    // The callback rewrites one line in place with a carriage return, ends it once done reaches
    // total, and always returns true.
    return [job](qint64 done, qint64 total) {
        std::fprintf(stderr, "\rclaims %s: %lld of %lld lines read", qPrintable(job), static_cast<long long>(done),
                     static_cast<long long>(total));
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
        return true;
    };
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

}  // namespace

int runClaimsCombined(const Invocation& inv, QTextStream& out, QTextStream& err, const QStringList& args)
{
    // args still holds the job word at index 0, so the options are read from index 1.
    const bool combined = args.value(0) == QLatin1String("combined");
    const QString job = args.value(0);
    if (!combined && job != QLatin1String("social-security")) {
        err << kUsage << "\n";
        return 2;
    }
    Options o;
    if (!readOptions(combined, args.mid(1), o, err))
        return 2;
    if (Status s = ClaimStore::check(o.request.claim, true); !s) {
        err << "claims " << job << ": " << s.message() << " (" << s.field() << ")\n";
        return 2;
    }
    // Every failure after parsing goes through this: the message trimmed, exit code 1.
    auto fail = [&](const QString& message) {
        err << "claims " << job << ": " << message.trimmed() << "\n";
        return 1;
    };

    auto db = connectFor(inv);
    if (!db)
        return fail(db.message());
    Session session(**db);
    if (auto settings = loadSessionSettings(session); !settings)
        return fail(settings.message());
    // TodayFull is read only after ServerDate succeeds; its first two characters are the century
    // that widens the stored dates.
    auto today = session.ServerDate();
    if (!today)
        return fail(today.message());
    const QString century = session.TodayFull.left(2);
    const ClaimProgress progress = terminalProgress(job);

    if (!combined) {
        // The insurer's own path lands beside the connection file when it names another machine.
        const QString home = QFileInfo(inv.configPath).absolutePath();
        auto written =
            combined_export::writeSocialSecurityFile(**db, o.request, century, o.out, home, progress);
        if (!written)
            return fail(written.message());
        out << "file: " << shown(written->path) << "\n"
            << "prescriptions: " << written->totals.prescriptions << "\n"
            << "list_insurer_share: " << written->totals.listInsurerShare << "\n"
            << "file_insurer_share: " << written->totals.fileInsurerShare << "\n";
        return 0;
    }

    // The file and the PDF are independent and both may be asked for; the file is written first,
    // so a later PDF failure still leaves it in place.
    if (!o.out.isEmpty()) {
        auto tamin = loadTaminCodes(**db);
        if (!tamin)
            return fail(tamin.message());
        auto written = combined_export::writeCombinedFile(**db, o.request, *tamin, century, o.out, progress);
        if (!written)
            return fail(written.message());
        // Here list_insurer_share goes through claim_files::number, while the social-security
        // branch prints the value as it is.
        out << "file: " << shown(written->path) << "\n"
            << "prescriptions: " << written->totals.prescriptions << "\n"
            << "list_insurer_share: " << claim_files::number(written->totals.listInsurerShare) << "\n"
            << "file_insurer_share: " << written->totals.fileInsurerShare << "\n";
    }
    if (!o.pdf.isEmpty()) {
        // The PDF reads the rows again through CombinedClaimStore with the same request and
        // progress line; it does not use the file's totals.
        auto rows = CombinedClaimStore(**db).rows(o.request, progress);
        if (!rows)
            return fail(rows.message());
        // No rows is a failure with claim_text::noData, exit code 1, and no PDF is written.
        if (rows->empty())
            return fail(claim_text::noData);
        auto names = ClaimStore(**db).insurerNames(o.request.claim.insurers);
        if (!names)
            return fail(names.message());
        const claim_list::ListTitle title{session.LetterheadTitle,
                                          CombinedClaimStore::title(o.request.claim, *names)};
        if (Status s = combined_claim_list::writePdf(title, *rows, o.pdf); !s)
            return fail(s.message());
        out << "pdf: " << shown(o.pdf) << "\n";
        // When a file was written its prescription count has already been printed, so the row
        // count is shown only when the PDF is the sole output.
        if (o.out.isEmpty())
            out << "prescriptions: " << rows->size() << "\n";
    }
    return 0;
}
