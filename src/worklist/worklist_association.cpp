/*
 * Serves one DICOM association for the worklist on DCMTK's threaded service class provider. The
 * constructor offers verification and worklist find, DCMTK calls the notify and check hooks as the
 * association goes on, and handleIncomingCommand sends each request on to its answer. A C-FIND
 * identifier becomes a filter, the source gives the items, and each item goes back as a pending
 * response. Every hook records into the outcome, whose end keeps only the first reason given.
 */
#include "worklist/worklist_association.h"

#include "worklist/worklist_dicom.h"
#include "worklist/worklist_store.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

bool asciiOnly(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// True when the key holds only asterisks and spaces, or nothing at all. Such a name matches every
// patient, so no Latin comparison is needed.
bool universal(const QString& key)
{
    return std::all_of(key.begin(), key.end(), [](QChar c) { return c == u'*' || c == u' '; });
}

}  // namespace

// Both contexts accept explicit and then implicit little endian. Hosts are not looked up, and
// DIMSE waits are non-blocking and end after the configured seconds.
WorklistAssociation::WorklistAssociation(const WorklistServer::Config& config, const WorklistServer::Source& source)
    : config_(config), source_(source)
{
    DcmSCPConfig& c = getConfig();
    c.setAETitle(config.aeTitle.toLatin1().constData());
    c.setRespondWithCalledAETitle(OFFalse);
    c.setACSETimeout(Uint32(config.acseTimeoutSeconds));
    c.setDIMSEBlockingMode(DIMSE_NONBLOCKING);
    c.setDIMSETimeout(Uint32(config.dimseTimeoutSeconds));
    c.setHostLookupEnabled(OFFalse);
    c.setMaxReceivePDULength(ASC_DEFAULTMAXPDU);
    OFList<OFString> syntaxes;
    syntaxes.push_back(UID_LittleEndianExplicitTransferSyntax);
    syntaxes.push_back(UID_LittleEndianImplicitTransferSyntax);
    c.addPresentationContext(UID_VerificationSOPClass, syntaxes);
    c.addPresentationContext(UID_FINDModalityWorklistInformationModel, syntaxes);
}

// The first reason kept wins: a hook that fires later, such as a DIMSE error after a release
// request, does not overwrite it.
void WorklistAssociation::noteEnd(const QString& reason)
{
    if (outcome_.end.isEmpty())
        outcome_.end = reason;
}

void WorklistAssociation::notifyAssociationRequest(const T_ASC_Parameters& params, DcmSCPActionType& desiredAction)
{
    outcome_.callingAeTitle = QString::fromLatin1(params.DULparams.callingAPTitle).trimmed();
    outcome_.calledAeTitle = QString::fromLatin1(params.DULparams.calledAPTitle).trimmed();
    // DCMTK hands on a connection that closed before sending anything as a request with nothing in
    // it (a request always names its application context).
    if (params.DULparams.applicationContextName[0] == '\0')
        noteEnd(QStringLiteral("closed before an association request"));
    if (desiredAction == DCMSCP_ACTION_REFUSE_ASSOCIATION)
        noteEnd(QStringLiteral("refused"));
}

OFBool WorklistAssociation::checkCalledAETitleAccepted(const OFString& calledAE)
{
    // Both titles are trimmed before they are compared, so padding spaces from the device do not
    // matter. Returning false refuses the association.
    if (QString::fromLatin1(calledAE.c_str()).trimmed() == config_.aeTitle.trimmed())
        return OFTrue;
    noteEnd(QStringLiteral("refused: called AE title is not %1").arg(config_.aeTitle));
    return OFFalse;
}

void WorklistAssociation::notifyAssociationAcknowledge()
{
    outcome_.accepted = true;
}

void WorklistAssociation::notifyReleaseRequest()
{
    noteEnd(QStringLiteral("released"));
}

void WorklistAssociation::notifyAbortRequest()
{
    noteEnd(QStringLiteral("aborted by the device"));
}

void WorklistAssociation::notifyDIMSEError(const OFCondition& cond)
{
    noteEnd(QStringLiteral("ended: %1").arg(QString::fromLatin1(cond.text())));
}

void WorklistAssociation::discardDataSet(T_ASC_PresentationContextID id, bool hasDataSet)
{
    if (!hasDataSet)
        return;
    // The data set is read before the refusal is sent and is freed at once. A null result from a
    // failed read is deleted harmlessly.
    DcmDataset* data = nullptr;
    receiveDIMSEDataset(&id, &data);
    delete data;
}

OFCondition WorklistAssociation::handleIncomingCommand(T_DIMSE_Message* message, const DcmPresentationContextInfo& context)
{
    const T_ASC_PresentationContextID id = context.presentationContextID;
    switch (message->CommandField) {
    case DIMSE_C_ECHO_RQ:
        // Echoes are counted before the reply, so a failed reply still counts.
        ++outcome_.echoes;
        return handleECHORequest(message->msg.CEchoRQ, id);
    case DIMSE_C_FIND_RQ:
        return answerFind(message->msg.CFindRQ, context);
    case DIMSE_C_STORE_RQ:
        // Store and move are refused after any data set that follows them has been drained.
        ++outcome_.refused;
        discardDataSet(id, message->msg.CStoreRQ.DataSetType != DIMSE_DATASET_NULL);
        return sendSTOREResponse(id, message->msg.CStoreRQ, STATUS_STORE_Refused_SOPClassNotSupported);
    case DIMSE_C_MOVE_RQ:
        ++outcome_.refused;
        discardDataSet(id, message->msg.CMoveRQ.DataSetType != DIMSE_DATASET_NULL);
        return sendMOVEResponse(id, message->msg.CMoveRQ.MessageID, message->msg.CMoveRQ.AffectedSOPClassUID, nullptr,
                                STATUS_MOVE_Refused_SOPClassNotSupported);
    default:
        // A request with no response this service could give: the association is aborted.
        ++outcome_.refused;
        return DIMSE_BADCOMMANDTYPE;
    }
}

OFCondition WorklistAssociation::refuseFind(T_ASC_PresentationContextID id, const T_DIMSE_C_FindRQ& request,
                                            Uint16 status, const QString& reason)
{
    // Sends the final response with no identifier and the given status. Each refusal is counted,
    // but only the last one's reason is kept.
    ++outcome_.refused;
    outcome_.lastRefusal = reason;
    return sendFINDResponse(id, request.MessageID, request.AffectedSOPClassUID, nullptr, status);
}

OFCondition WorklistAssociation::answerFind(T_DIMSE_C_FindRQ& request, const DcmPresentationContextInfo& context)
{
    const T_ASC_PresentationContextID id = context.presentationContextID;
    DcmDataset* received = nullptr;
    const OFCondition cond = receiveFINDRequest(request, id, received);
    // The identifier is owned here even when the receive failed, so it is freed on every return.
    std::unique_ptr<DcmDataset> identifier(received);
    if (cond.bad())
        return cond;
    // Only requests whose identifier was received count as finds, including those refused below.
    ++outcome_.finds;
    // Both the presentation context and the request's SOP class must be worklist find. A find sent
    // on the verification context is refused.
    if (context.abstractSyntax != UID_FINDModalityWorklistInformationModel
        || std::strcmp(request.AffectedSOPClassUID, UID_FINDModalityWorklistInformationModel) != 0)
        return refuseFind(id, request, STATUS_FIND_Refused_SOPClassNotSupported,
                          QStringLiteral("not a worklist query"));
    if (!identifier)
        return refuseFind(id, request, STATUS_FIND_Error_DataSetDoesNotMatchSOPClass, QStringLiteral("no identifier"));
    auto filter = worklist_dicom::filterOf(*identifier);
    if (!filter)
        return refuseFind(id, request, STATUS_FIND_Error_DataSetDoesNotMatchSOPClass, filter.message());
    auto items = source_(*filter);
    if (!items)
        return refuseFind(id, request, STATUS_FIND_Failed_UnableToProcess, items.message());

    // Latin names are compared here, on the names as the device reads them.
    const QString pattern = filter->patientName;
    // With Latin answers, an ASCII name pattern is matched against the Latin name the answer will
    // carry. A pattern of only * or blanks, or any non-ASCII pattern, sends every item the source
    // gave.
    const bool latinName = config_.latin && !universal(pattern) && asciiOnly(pattern);
    for (const WorklistItem& item : *items) {
        if (latinName && !WorklistStore::wildcardMatch(pattern, worklist_dicom::patientName(item, true)))
            continue;
        auto answer = worklist_dicom::answerFor(*identifier, item, config_.latin);
        const OFCondition sent = sendFINDResponse(id, request.MessageID, UID_FINDModalityWorklistInformationModel,
                                                  answer.get(), STATUS_FIND_Pending_MatchesAreContinuing);
        // A failed send returns without any final response.
        if (sent.bad())
            return sent;
        ++outcome_.items;
        // A cancel is looked for after each sent item. It ends the find with the cancel status
        // instead of success, and the items already sent stay counted.
        if (checkForCANCEL(id, request.MessageID).good())
            return sendFINDResponse(id, request.MessageID, UID_FINDModalityWorklistInformationModel, nullptr,
                                    STATUS_FIND_Cancel_MatchingTerminatedDueToCancelRequest);
    }
    return sendFINDResponse(id, request.MessageID, UID_FINDModalityWorklistInformationModel, nullptr, STATUS_Success);
}
