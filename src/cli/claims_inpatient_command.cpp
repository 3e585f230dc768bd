/*
 * Builds the inpatient imaging list for one or more insurers over a period and writes it as a PDF.
 * The arguments fill a ClaimRequest and the PDF path, and the request is checked before any
 * database work. After that the session settings are loaded, the lines are read, the insurers'
 * names are looked up, and the title and PDF are made, in that order. Usage mistakes end with exit
 * code 2, failures after the database is opened end with 1, and success ends with 0 and two lines
 * on out.
 */
#include "cli/commands.h"

#include "claims/claim_store.h"
#include "claims/inpatient_list.h"
#include "shell/session.h"
#include "shell/session_settings.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

using namespace claims;

namespace {

const char* const kUsage =
    "usage: radiology claims inpatient --insurer CODE[,CODE...] --from yy/mm/dd --to yy/mm/dd\n"
    "         [--basis print|admission|prescription] --pdf FILE";

}  // namespace

// The inpatient imaging list of a period for the chosen insurers, as a PDF.
int runClaimsInpatient(const Invocation& inv, QTextStream& out, QTextStream& err, const QStringList& args)
{
    ClaimRequest request;
    QString pdf;
    for (int i = 0; i < args.size(); ++i) {
        const QString& option = args.at(i);
        // Every option takes a value, so the loop consumes arguments in pairs; a trailing option,
        // or a stray word in the last place, ends here with the usage text.
        if (i + 1 >= args.size()) {
            err << "claims: " << option << " needs a value\n" << kUsage << "\n";
            return 2;
        }
        const QString value = args.at(++i);
        if (option == QLatin1String("--insurer")) {
            // Each comma-separated part is trimmed and must pass wholeNumber, which takes digits
            // only and at most 15 of them. For example, --insurer "12, 34" adds 12 and 34, while
            // "12,,34" fails on the empty part. Repeating --insurer appends to the same list.
            for (const QString& part : value.split(QLatin1Char(','))) {
                const auto code = wholeNumber(part.trimmed());
                if (!code) {
                    err << "claims: --insurer takes insurer codes separated by commas, not " << value << "\n";
                    return 2;
                }
                request.insurers << *code;
            }
        } else if (option == QLatin1String("--from")) {
            request.from = value;
        } else if (option == QLatin1String("--to")) {
            request.to = value;
        } else if (option == QLatin1String("--basis")) {
            if (value == QLatin1String("print"))
                request.basis = DateBasis::Print;
            else if (value == QLatin1String("admission"))
                request.basis = DateBasis::Admission;
            else if (value == QLatin1String("prescription"))
                request.basis = DateBasis::Prescription;
            else {
                err << "claims: --basis is print, admission or prescription, not " << value << "\n";
                return 2;
            }
        } else if (option == QLatin1String("--pdf")) {
            pdf = value;
        } else {
            err << "claims: unknown option " << option << "\n" << kUsage << "\n";
            return 2;
        }
    }
    // The PDF path is checked here because it is not part of the request that ClaimStore::check
    // sees.
    if (pdf.isEmpty()) {
        err << "claims: --pdf is required\n" << kUsage << "\n";
        return 2;
    }
    if (Status s = ClaimStore::check(request, true); !s) {
        err << "claims: " << s.message() << " (" << s.field() << ")\n";
        return 2;
    }

    auto db = connectFor(inv);
    if (!db) {
        err << "claims: " << db.message() << "\n";
        return 1;
    }
    Session session(**db);
    if (auto settings = loadSessionSettings(session); !settings) {
        err << "claims: " << settings.message() << "\n";
        return 1;
    }
    auto lines = inpatient_list::read(**db, request);
    if (!lines) {
        err << "claims: " << lines.message() << "\n";
        return 1;
    }
    // An empty result counts as a failure (exit 1), and no PDF is written.
    if (lines->empty()) {
        err << "claims: " << claim_text::noData << "\n";
        return 1;
    }
    auto names = ClaimStore(**db).insurerNames(request.insurers);
    if (!names) {
        err << "claims: " << names.message() << "\n";
        return 1;
    }
    const inpatient_list::ListTitle title{session.LetterheadTitle, inpatient_list::title(request, *names)};
    if (Status s = inpatient_list::writePdf(title, *lines, pdf); !s) {
        err << "claims: " << s.message() << "\n";
        return 1;
    }
    out << "pdf: " << QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath()) << "\n"
        << "lines: " << lines->size() << "\n";
    return 0;
}
