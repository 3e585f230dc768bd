#include "app/screens.h"

#include "app/main_menu.h"
#include "answers/ui/answer_page.h"
#include "answers/ui/normal_answer_forms.h"
#include "basedata/ui/code_table_form.h"
#include "claims/ui/claim_dialog.h"
#include "claims/web_queue.h"
#include "claims/ui/combined_claim_dialog.h"
#include "claims/ui/reprice_form.h"
#include "claims/ui/inpatient_dialog.h"
#include "claims/ui/merge_dialog.h"
#include "database/ui/schema_upgrade_commands.h"
#include "database/ui/backup_screen.h"
#include "basedata/ui/doctors_form.h"
#include "basedata/ui/exceptions_form.h"
#include "basedata/ui/insurers_form.h"
#include "basedata/ui/password_form.h"
#include "basedata/ui/service_films_form.h"
#include "basedata/ui/services_form.h"
#include "basedata/ui/settings_form.h"
#include "basedata/ui/tp_chap_service.h"
#include "basedata/ui/users_form.h"
#include "reception/ui/reception_form.h"
#include "reception/web_resend.h"
#include "reports/ui/cash_box_dialog.h"
#include "reports/ui/film_statistics_dialog.h"
#include "reports/ui/performance_dialog.h"
#include "reports/ui/income_dialog.h"
#include "reports/ui/day_book_dialog.h"
#include "reports/ui/film_statistics_dialog.h"
#include "reports/ui/inpatient_statement_dialog.h"
#include "shell/menu_tree.h"
#include "shell/rights_text.h"
#include "shell/session.h"
#include "shell/ui/screen_directory.h"
#include "shell/ui/terrore.h"
#include "tariffs/ui/tariff_screens.h"

namespace {

// A form taking (Session&, QWidget*), opened modally.
template <class Form>
screen_directory::Opener modal()
{
    return [](Session& session, QWidget* parent) {
        Form form(session, parent);
        form.exec();
    };
}

// A normal-answer form of the kind, opened once the user's right for that kind is checked.
screen_directory::Opener normalAnswers(NormalAnswerKind kind)
{
    return [kind](Session& session, QWidget* parent) {
        if (!NormalAnswerStore::mayChange(kind, session.CurrentRights)) {
            Terrore::showError(parent, NormalAnswerStore::noRight(kind));
            return;
        }
        if (kind == NormalAnswerKind::Sonography) {
            Tp_n2 form(session, parent);
            form.exec();
        } else {
            Tp_n form(session, kind, parent);
            form.exec();
        }
    };
}

// A claim dialog, opened once the user's report right is checked.
screen_directory::Opener claimDialog(ClaimDialog::Kind kind)
{
    return [kind](Session& session, QWidget* parent) {
        if (!session.CurrentRights.gozareshR) {
            Terrore::showError(parent, rights_text::noRight);
            return;
        }
        ClaimDialog dialog(session, kind, parent);
        dialog.exec();
    };
}

// A form taking (Session&, QWidget*), opened modally once the right its menu command carries is
// checked.
template <class Form>
screen_directory::Opener modalWithRight(const char* menuItem)
{
    return [menuItem](Session& session, QWidget* parent) {
        if (!rightsAllow(QLatin1String(menuItem), session.CurrentRights)) {
            Terrore::showError(parent, rights_text::noRight);
            return;
        }
        Form form(session, parent);
        form.exec();
    };
}

// An opener of its own, run once the right its menu command carries is checked.
screen_directory::Opener withRight(const char* menuItem, screen_directory::Opener open)
{
    return [menuItem, open = std::move(open)](Session& session, QWidget* parent) {
        if (!rightsAllow(QLatin1String(menuItem), session.CurrentRights)) {
            Terrore::showError(parent, rights_text::noRight);
            return;
        }
        open(session, parent);
    };
}

// A report's range dialog, shown beside the main window (not modal) once the right its menu
// command carries is checked; it goes when closed.
template <class Form>
screen_directory::Opener reportDialog(const char* menuItem)
{
    return [menuItem](Session& session, QWidget* parent) {
        if (!rightsAllow(QLatin1String(menuItem), session.CurrentRights)) {
            Terrore::showError(parent, rights_text::noRight);
            return;
        }
        auto* form = new Form(session, parent);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    };
}

// The restore: once the data was replaced, the menu tells the desk, which logs the user out, so
// that the next log-in reads the users, rights and settings of the restored data.
screen_directory::Opener restoreCommand()
{
    return [](Session& session, QWidget* parent) {
        if (!backup_screen::restore(session, parent))
            return;
        if (auto* menu = qobject_cast<Tmenue*>(parent))
            emit menu->databaseReplaced();
    };
}

}  // namespace

const std::vector<Screen>& screens()
{
    static const std::vector<Screen> all = {
        // Reception and answers.
        {"Tpaziresh_pasokh", "mnuPaziresh", modalWithRight<Tpaziresh_pasokh>("mnuPaziresh")},
        // Base data: refused without the base-data right whichever screen opens the form (the
        // reception opens the doctors form by "+"), not only by the menu.
        {"TFmservices", "N7", modalWithRight<TFmservices>("N7")},
        {"TFmBimeh", "N8", modalWithRight<TFmBimeh>("N8")},
        {"TFmRaftar", "N9", modalWithRight<TFmRaftar>("N9")},
        // Normal-answer templates; the form name opens the radiology kind, so it comes last.
        {"Tp_n", "N11", normalAnswers(NormalAnswerKind::Mammography)},
        {"Tp_n", "N10", normalAnswers(NormalAnswerKind::Radiology)},
        {"Tp_n2", "N12", normalAnswers(NormalAnswerKind::Sonography)},
        {"Tcode_mojry_s", "N13", modalWithRight<Tcode_mojry_s>("N13")},
        {"Tcode_mojry_sS", "N15", modalWithRight<Tcode_mojry_sS>("N15")},
        {"Tcode_pezeshk", "N16", modalWithRight<Tcode_pezeshk>("N16")},
        {"Tcode_film", "N17", modalWithRight<Tcode_film>("N17")},
        {"TR_service_film", "N18", modalWithRight<TR_service_film>("N18")},
        {"Tcode_takhfif", "N19", modalWithRight<Tcode_takhfif>("N19")},
        {"Tr_s_properties", "N20", withRight("N20", [](Session& session, QWidget* parent) {
             Tr_s_properties form(session.db(), parent);
             form.exec();
         })},
        {"Tplace", "N21", modal<Tplace>()},
        {"TFrmTakhasos", "N23", modalWithRight<TFrmTakhasos>("N23")},
        // Reports.
        {"Tp_bimeh", "p1", claimDialog(ClaimDialog::Kind::Radiology)},
        {"Tp_bimeh_s", "p2", claimDialog(ClaimDialog::Kind::Sonography)},
        {"Tfrmp_bimeh_rs", "p3",
         [](Session& session, QWidget* parent) {
             if (!session.CurrentRights.gozareshR) {
                 Terrore::showError(parent, rights_text::noRight);
                 return;
             }
             Tfrmp_bimeh_rs dialog(session, parent);
             dialog.exec();
         }},
        {"Tp_chap_service", "p13", modalWithRight<Tp_chap_service>("p13")},
        {"Tdisket_koli", "N3", modalWithRight<Tdisket_koli>("N3")},
        {"Tp_bimeh_bastari", "N1211", modalWithRight<Tp_bimeh_bastari>("N1211")},
        // Management reports.
        {"Tp_amar_g", "p8", reportDialog<Tp_amar_g>("p8")},
        {"Tp_karkerd_sandogh", "p11", modalWithRight<Tp_karkerd_sandogh>("p11")},
        {"Tp_karkerd", "p6", reportDialog<RadiologyPerformanceDialog>("p6")},
        {"Tp_karkerd", "p7", reportDialog<SonographyPerformanceDialog>("p7")},
        {"Tp_daramad", "p9", reportDialog<Tp_daramadOf<Tp_daramad::List::RadiologyIncome>>("p9")},
        {"Tp_daramad", "p10", reportDialog<Tp_daramadOf<Tp_daramad::List::SonographyIncome>>("p10")},
        {"Tp_daramad", "p16", reportDialog<Tp_daramadOf<Tp_daramad::List::Discounts>>("p16")},
        {"Tp_daramad", "p15", reportDialog<Tp_daramadOf<Tp_daramad::List::Debtors>>("p15")},
        {"Tm_g_geraphy", "p4", modalWithRight<Tm_g_geraphy>("p4")},
        {"Tm_g_sono", "P5", modalWithRight<Tm_g_sono>("P5")},
        {"Tr_sorathesab", "N14", reportDialog<Tr_sorathesab>("N14")},
        // System.
        {"Tradio_eslahe_bimeh", "N22",
         [](Session& session, QWidget* parent) {
             if (!claims::Repricing::mayRun(session.CurrentRights)) {
                 Terrore::showError(parent, claims::reprice_text::noRight);
                 return;
             }
             Tradio_eslahe_bimeh form(session, parent);
             form.exec();
         }},
        // Tariff maintenance.
        {"TariffRaiseRadio", "mnuTRadio", tariff_screens::fixedRaise(tariffs::RaiseGroup::Radiology, "mnuTRadio")},
        {"TariffRaiseSono", "mnuTSono", tariff_screens::fixedRaise(tariffs::RaiseGroup::Sonography, "mnuTSono")},
        {"TFrmBazyabeTarefe", "N101", tariff_screens::reapply(tariffs::RaiseGroup::Sonography, "N101")},
        {"TFrmBazyabeTarefe", "N151", tariff_screens::reapply(tariffs::RaiseGroup::Radiology, "N151")},
        {"TfrmTarmim", "N5", tariff_screens::groupPercentage("N5")},
        {"TfrmBar", "Edit2", tariff_screens::priceCorrection("Edit2")},
        {"TfrmBar", "uky1", tariff_screens::priceCorrection("uky1")},
        {"TfrmTarmimTamin", nullptr, tariff_screens::socialSecurity()},
        // Defining users needs tuser; changing one's own password tuser or tpass.
        {"Tt_user", "mnuUser", withRight("mnuUser", [](Session& session, QWidget* parent) {
             Tt_user form(session.db(), parent);
             form.exec();
         })},
        {"TFrmUser", "mnuChangePass", withRight("mnuChangePass", [](Session& session, QWidget* parent) {
             TFrmUser form(session.db(), session.CurrentUserCode, parent);
             form.exec();
         })},
        // Database care.
        {"SchemaUpgrade", "N4", schema_upgrade_screens::upgradeCommand},
        {"TariffMarkers", "mnuChTable", schema_upgrade_screens::tariffMarkersCommand},
        {"SaveDialog1", "N1", [](Session& session, QWidget* parent) { backup_screen::makeBackup(session, parent); }},
        {"SaveDialog1", "p12", [](Session& session, QWidget* parent) { backup_screen::makeBackup(session, parent); }},
        {"Tmessagef", "N2", restoreCommand()},
        {"Tmessagef", "Edit1", restoreCommand()},
    };
    return all;
}

void registerScreens()
{
    // The reception desk sends a prescription again through the claims floor's queue.
    reception::setWebResender([](Session& session, const reception::WebResendRequest& r)
                                  -> Result<reception::WebResendOutcome> {
        claims::QueueRequest q;
        q.fromNumber = q.toNumber = r.prescription;
        q.insurer = r.insurer;
        q.table = r.sonography ? claims::QueueTable::Sonography : claims::QueueTable::Radiology;
        q.forceResend = true;
        auto sent = claims::queueFromDesk(session, q);
        if (!sent)
            return sent.status();
        return reception::WebResendOutcome{sent->message, sent->sender};
    });
    for (const Screen& s : screens())
        screen_directory::add(QLatin1String(s.form), s.open);
    // The reception form's second tab.
    screen_directory::addPage(QStringLiteral("pasokh_r"),
                              [](Session& session, QWidget* parent) { return new AnswerPage(session, parent); });
}
