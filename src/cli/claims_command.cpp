/*
 * Runs the claims subcommands from the command line. runClaims hands combined, social-security,
 * reprice, queue, merge and inpatient to their own runners and handles tag, general and list
 * itself. For these three, readOptions fills a ClaimRequest, ClaimStore::check validates it, and
 * the database, session settings and server date are loaded before the work. tag writes one claim
 * file through claim_export, general writes a set of files into a folder, and list writes the
 * period's prescriptions as a PDF. Usage and input errors return 2, failures after connecting
 * return 1.
 */
#include "cli/commands.h"

#include "claims/claim_export.h"
#include "claims/claim_list_report.h"
#include "shell/session.h"
#include "shell/session_settings.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

using namespace claims;

namespace {

// The usage text covers every claims subcommand, including those runClaims hands on to other
// runners.
const char* const kUsage =
    "usage: radiology claims tag|general|list --insurer CODE[,CODE...] --from yy/mm/dd --to yy/mm/dd\n"
    "         [--basis print|admission|prescription] [--modality radiology|mammography|both|sonography]\n"
    "         [--out FILE] (tag) | [--out-dir DIR] (general) | --pdf FILE (list)\n"
    "       radiology claims combined|social-security ... (the combined radiology and sonography claim)\n"
    "       radiology claims reprice --insurer CODE --from yy/mm/dd --to yy/mm/dd --table radiology|sonography|echo\n"
    "       radiology claims queue --insurer CODE [--from yy/mm/dd --to yy/mm/dd] [--from-number N --to-number N] [--table radiology|sonography]\n"
    "       radiology claims merge --out FILE [--pdf FILE] [--insurer CODE] IN...\n"
    "       radiology claims inpatient --insurer CODE[,CODE...] --from yy/mm/dd --to yy/mm/dd [--basis ...] --pdf FILE";

struct Options {
    ClaimRequest request;
    QString out, outDir, pdf;
};

bool readOptions(const QString& job, const QStringList& a, Options& o, QTextStream& err)
{
    // Options come in flag and value pairs; a flag with no value after it stops parsing with the
    // usage text.
    for (int i = 0; i < a.size(); ++i) {
        const QString& option = a.at(i);
        if (i + 1 >= a.size()) {
            err << "claims: " << option << " needs a value\n" << kUsage << "\n";
            return false;
        }
        const QString value = a.at(++i);
        if (option == QLatin1String("--insurer")) {
            // Each comma-separated part must pass wholeNumber after trimming; codes from repeated
            // --insurer options accumulate, and one bad part rejects the whole command.
            for (const QString& part : value.split(QLatin1Char(','))) {
                const auto code = wholeNumber(part.trimmed());
                if (!code) {
                    err << "claims: --insurer takes insurer codes separated by commas, not " << value << "\n";
                    return false;
                }
                o.request.insurers << *code;
            }
        } else if (option == QLatin1String("--from")) {
            o.request.from = value;
        } else if (option == QLatin1String("--to")) {
            o.request.to = value;
        } else if (option == QLatin1String("--basis")) {
            // Matching is exact and case-sensitive; any other word is refused, with the accepted
            // ones listed.
            if (value == QLatin1String("print"))
                o.request.basis = DateBasis::Print;
            else if (value == QLatin1String("admission"))
                o.request.basis = DateBasis::Admission;
            else if (value == QLatin1String("prescription"))
                o.request.basis = DateBasis::Prescription;
            else {
                err << "claims: --basis is print, admission or prescription, not " << value << "\n";
                return false;
            }
        } else if (option == QLatin1String("--modality")) {
            if (value == QLatin1String("radiology"))
                o.request.modality = Modality::Radiology;
            else if (value == QLatin1String("mammography"))
                o.request.modality = Modality::Mammography;
            else if (value == QLatin1String("both"))
                o.request.modality = Modality::Both;
            else if (value == QLatin1String("sonography"))
                o.request.modality = Modality::Sonography;
            else {
                err << "claims: --modality is radiology, mammography, both or sonography, not " << value << "\n";
                return false;
            }
        } else if (option == QLatin1String("--out") && job == QLatin1String("tag")) {
            // Each output flag is known only to its own job (--out to tag, --out-dir to general,
            // --pdf to list); under any other job it is an unknown option.
            o.out = value;
        } else if (option == QLatin1String("--out-dir") && job == QLatin1String("general")) {
            o.outDir = value;
        } else if (option == QLatin1String("--pdf") && job == QLatin1String("list")) {
            o.pdf = value;
        } else {
            err << "claims: unknown option " << option << "\n" << kUsage << "\n";
            return false;
        }
    }
    // Only list requires its output; tag passes an empty --out on to writeTagFile along with home,
    // and general uses home for an empty --out-dir.
    if (job == QLatin1String("list") && o.pdf.isEmpty()) {
        err << "claims: --pdf is required\n" << kUsage << "\n";
        return false;
    }
    return true;
}

// A progress line on a terminal; nothing when standard error goes to a file or a pipe.
ClaimProgress terminalProgress(const QString& job)
{
    if (!isatty(STDERR_FILENO))
        return {};
    // The same line as the combined command's: rewritten in place with a carriage return, ended
    // once done equals total, and always returning true.
    return [job](qint64 done, qint64 total) {
        std::fprintf(stderr, "\rclaims %s: %lld of %lld lines read", qPrintable(job), static_cast<long long>(done),
                     static_cast<long long>(total));
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
        return true;
    };
}

}  // namespace

int runClaims(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    const QString job = inv.rest.value(0);
    // combined and social-security get the whole argument list, job word included, because
    // runClaimsCombined reads the job from index 0; the other runners get only the arguments after
    // it.
    if (job == QLatin1String("combined") || job == QLatin1String("social-security"))
        return runClaimsCombined(inv, out, err, inv.rest);
    if (job == QLatin1String("reprice")) return runClaimsReprice(inv, out, err, inv.rest.mid(1));
    if (job == QLatin1String("queue")) return runClaimsQueue(inv, out, err, inv.rest.mid(1));
    if (job == QLatin1String("merge"))
        return runClaimsMerge(inv, out, err, inv.rest.mid(1));
    if (job == QLatin1String("inpatient"))
        return runClaimsInpatient(inv, out, err, inv.rest.mid(1));
    if (job != QLatin1String("tag") && job != QLatin1String("general") && job != QLatin1String("list")) {
        err << kUsage << "\n";
        return 2;
    }
    Options o;
    if (!readOptions(job, inv.rest.mid(1), o, err))
        return 2;
    // The second argument to check is true only for tag.
    if (Status s = ClaimStore::check(o.request, job == QLatin1String("tag")); !s) {
        err << "claims: " << s.message() << " (" << s.field() << ")\n";
        return 2;
    }

    auto db = connectFor(inv);
    if (!db) {
        err << "claims: " << db.message() << "\n";
        return 1;
    }
    Session session(**db);
    auto settings = loadSessionSettings(session);
    if (!settings) {
        err << "claims: " << settings.message() << "\n";
        return 1;
    }
    // ServerDate has to succeed before session.TodayFull is read for the tag file's century.
    auto today = session.ServerDate();
    if (!today) {
        err << "claims: " << today.message() << "\n";
        return 1;
    }
    // Files named by the insurer or written by default go beside the connection file.
    const QString home = QFileInfo(inv.configPath).absolutePath();
    const ClaimProgress progress = terminalProgress(job);

    if (job == QLatin1String("tag")) {
        // The century is the first two characters of TodayFull.
        auto written = claim_export::writeTagFile(**db, o.request, session.TodayFull.left(2), o.out, home, progress);
        if (!written) {
            err << "claims: " << written.message().trimmed() << "\n";
            return 1;
        }
        out << "file: " << QDir::toNativeSeparators(QFileInfo(written->path).absoluteFilePath()) << "\n"
            << "prescriptions: " << written->totals.prescriptions << "\n"
            << "list_insurer_share: " << written->totals.listInsurerShare << "\n"
            << "file_insurer_share: " << written->totals.fileInsurerShare << "\n";
        return 0;
    }
    if (job == QLatin1String("general")) {
        // An empty --out-dir writes into home, the connection file's folder; every file written is
        // listed on its own line.
        auto written = claim_export::writeGeneralFiles(**db, o.request, o.outDir.isEmpty() ? home : o.outDir, progress);
        if (!written) {
            err << "claims: " << written.message().trimmed() << "\n";
            return 1;
        }
        for (const QString& path : *written)
            out << "file: " << QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) << "\n";
        return 0;
    }

    // list reads the prescriptions with viewClaim, then the insurer names for the title, which
    // pairs the session's letterhead with ClaimStore::title.
    ClaimStore store(**db);
    auto prescriptions = store.viewClaim(o.request, progress);
    if (!prescriptions) {
        err << "claims: " << prescriptions.message().trimmed() << "\n";
        return 1;
    }
    auto names = store.insurerNames(o.request.insurers);
    if (!names) {
        err << "claims: " << names.message() << "\n";
        return 1;
    }
    const claim_list::ListTitle title{session.LetterheadTitle, ClaimStore::title(o.request, *names)};
    if (Status s = claim_list::writePdf(title, *prescriptions, o.pdf); !s) {
        err << "claims: " << s.message().trimmed() << "\n";
        return 1;
    }
    // The count printed is the size of the list viewClaim returned.
    out << "pdf: " << QDir::toNativeSeparators(QFileInfo(o.pdf).absoluteFilePath()) << "\n"
        << "prescriptions: " << prescriptions->size() << "\n";
    return 0;
}
