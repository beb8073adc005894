// The clipboard channel's messages and module. Messages: capabilities as pairs (a count that
// does not pair up is refused and the old capabilities stay), promised types without data, the
// optional contract number and block data, a clipboard whose types outnumber their bytes.
// Module: not ready before its channel opens, a clipboard sent once, the size limit in manual
// and automatic mode, the server's status settling the right transaction, offers and requests
// ignored in manual mode, and unknown types refused.
#include "clipboard/VLPClipboardMessages.h"
#include "clipboard/VLPClipboardClient.h"

#include "connection/MVLPWindowedRenderer.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KRunLoop.h"
#include "imaging/KColor.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"
#include "streams/KDataOutputStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

K_CLASS_STATICS(TestClipboardClient);
K_CLASS_STATICS(AlertWindowRenderer);
K_CLASS_STATICS(AlertRendererHolder);

namespace {

std::vector<uint8_t> record(const std::function<void(MDataEncoder*)>& fill) {
    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
    fill(encoder.get());
    KSmartPtr<KMutableData> buffer = encoder->buffer();
    const uint8_t* p = static_cast<const uint8_t*>(buffer->bytes());
    return std::vector<uint8_t>(p, p + buffer->length());
}

template <class T>
KSmartPtr<T> decoded(const std::vector<uint8_t>& bytes, KResult* result = nullptr) {
    uint8_t type = 0;
    KSmartPtr<KObject> message;
    const KResult r = VLPClipboardMessages::decode(bytes.data(), bytes.size(), &type, &message);
    if (result)
        *result = r;
    return KSmartPtr<T>(message ? kQueryClass<T>(message.get()) : nullptr);
}

std::string typesOf(VLClipboard* clipboard) {
    KSmartPtr<KArray> types = clipboard ? clipboard->types() : nullptr;
    std::string text;
    for (uint64_t i = 0; types && i < types->count(); ++i)
        text += std::string(i ? "," : "") + kQueryClass<KString>(types->objectPointerAtIndex(i))->UTF8String();
    return text;
}

KSmartPtr<KData> bytesOf(const std::string& text) { return KData::dataWithBytes(text.data(), text.size()); }

TEST(VLPClipboardMessages, CapabilitiesTravelAsPairsAndAnUnpairedCountIsRefused) {
    KSmartPtr<VLPClipboardMessageServerCaps> caps = kNew<VLPClipboardMessageServerCaps>();
    KSmartPtr<KMutableDictionary> values = KMutableDictionary::dictionary();
    values->setBoolForKey(true, KSTR("autoSyncAvailable").get());
    values->setObjectForKey(KNumber::numberWithInt(100), KSTR("maxSize").get());
    caps->caps = values;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(0, VLPClipboardMessages::encode(caps.get(), &bytes));
    KSmartPtr<VLPClipboardMessageServerCaps> back = decoded<VLPClipboardMessageServerCaps>(bytes);
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(back->caps->boolForKey(KSTR("autoSyncAvailable").get()));
    EXPECT_EQ(100, kQueryClass<KNumber>(back->caps->objectForKey(KSTR("maxSize").get()).get())->intValue());

    // Three names, two values.
    const std::vector<uint8_t> unpaired = record([](MDataEncoder* e) {
        e->encodeUInt8(kVLPClipboardServerCaps, 0);
        for (const char* name : {"a", "b", "c"})
            e->encodeString(KString::stringWithUTF8String(name).get(), 1);
        e->encodeInteger(1, 2);
        e->encodeInteger(0, 2);
    });
    KSmartPtr<VLPClipboardMessageServerCaps> kept = kNew<VLPClipboardMessageServerCaps>();
    kept->caps = values;
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    ASSERT_EQ(0, decoder->parseBuffer(unpaired.data(), unpaired.size()));
    EXPECT_EQ(KResultFail, kept->decodeWithCoder(decoder.get()));
    EXPECT_EQ(values.get(), kept->caps.get()) << "the old capabilities stay";
}

TEST(VLPClipboardMessages, ClipboardsCarryPromisedTypesAndOptionalFields) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    clipboard->setString(KSTR("text"));
    clipboard->setDataForType(VLClipboard::typePNG(), nullptr);
    KSmartPtr<VLPClipboardMessagePromises> promises = kNew<VLPClipboardMessagePromises>();
    promises->transactionID = 7;
    promises->clipboard = clipboard;
    promises->fileContractID = -2;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(0, VLPClipboardMessages::encode(promises.get(), &bytes));
    KSmartPtr<VLPClipboardMessagePromises> back = decoded<VLPClipboardMessagePromises>(bytes);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(7u, back->transactionID);
    EXPECT_EQ(-2, back->fileContractID);
    EXPECT_EQ("public.utf8-plain-text,public.utf16-external-plain-text,public.utf16-plain-text,public.png",
              typesOf(back->clipboard.get()));
    EXPECT_EQ("text", std::string(back->clipboard->string()->UTF8String()));
    EXPECT_EQ(nullptr, back->clipboard->pngData()) << "a promised type arrives without data";

    // Without field 3 the contract is -1.
    const std::vector<uint8_t> noContract = record([](MDataEncoder* e) {
        e->encodeUInt8(kVLPClipboardPromises, 0);
        e->encodeUInt32(3, 1);
        KSmartPtr<MDataEncoder> nested = e->nestedEncoder();
        e->encodeNestedEncoder(nested.get(), 2);
    });
    KSmartPtr<VLPClipboardMessagePromises> empty = decoded<VLPClipboardMessagePromises>(noContract);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(-1, empty->fileContractID);
    EXPECT_TRUE(empty->clipboard->isEmpty());

    // Two type names, one data occurrence: refused.
    const std::vector<uint8_t> short1 = record([](MDataEncoder* e) {
        e->encodeUInt8(kVLPClipboardData, 0);
        e->encodeUInt32(3, 1);
        KSmartPtr<MDataEncoder> nested = e->nestedEncoder();
        nested->encodeString(KSTR("a").get(), 0);
        nested->encodeString(KSTR("b").get(), 0);
        nested->encodeBytes("x", 1, 1);
        e->encodeNestedEncoder(nested.get(), 2);
    });
    KResult r = 0;
    EXPECT_EQ(nullptr, decoded<VLPClipboardMessageData>(short1, &r));
    EXPECT_LT(r, 0);

    // A block with status 0 and no data; a block request missing a field.
    KSmartPtr<VLPClipboardMessageFileContractBlock> block = kNew<VLPClipboardMessageFileContractBlock>();
    block->status = 0;
    block->offset = 1 << 20;
    ASSERT_EQ(0, VLPClipboardMessages::encode(block.get(), &bytes));
    KSmartPtr<VLPClipboardMessageFileContractBlock> blockBack = decoded<VLPClipboardMessageFileContractBlock>(bytes);
    ASSERT_NE(nullptr, blockBack);
    EXPECT_EQ(nullptr, blockBack->data);
    EXPECT_EQ(1 << 20, blockBack->offset);
    const std::vector<uint8_t> partial = record([](MDataEncoder* e) {
        e->encodeUInt8(kVLPClipboardFileContractBlockRequest, 0);
        e->encodeInt32(1, 1);
    });
    EXPECT_EQ(nullptr, decoded<VLPClipboardMessageFileContractBlockRequest>(partial, &r));
    EXPECT_EQ(-9, r);
}

// The module with its channel stream going into memory.
class TestClipboardClient : public KInherits<VLPClipboardClient, TestClipboardClient_statics::typeNameVal> {
public:
    void open() {
        written = KMutableData::mutableData();
        std::lock_guard<std::recursive_mutex> lock(m_moduleMutex);
        m_channelStream = KDataOutputStream::initWithData(written.get());
        m_channel = 1;
    }
    // The messages sent so far.
    std::vector<KSmartPtr<KObject>> sent() {
        std::vector<KSmartPtr<KObject>> messages;
        const uint8_t* p = static_cast<const uint8_t*>(written->bytes());
        uint64_t at = 0;
        while (at < written->length()) {
            VLPReader reader(p + at, written->length() - at);
            int64_t size = 0;
            if (reader.readVarint(&size) < 0 || reader.remaining() < uint64_t(size))
                break;
            uint8_t type = 0;
            KSmartPtr<KObject> message;
            VLPClipboardMessages::decode(reader.current(), uint64_t(size), &type, &message);
            messages.push_back(message);
            at += reader.position + uint64_t(size);
        }
        return messages;
    }
    KResult receive(KObject* message) {
        std::vector<uint8_t> bytes;
        VLPClipboardMessages::encode(message, &bytes);
        return handleMessage(bytes.data(), bytes.size());
    }
    void serverLimit(int limit) {
        KSmartPtr<VLPClipboardMessageServerCaps> caps = kNew<VLPClipboardMessageServerCaps>();
        KSmartPtr<KMutableDictionary> values = KMutableDictionary::dictionary();
        values->setObjectForKey(KNumber::numberWithInt(limit), KSTR("maxSize").get());
        caps->caps = values;
        receive(caps.get());
    }
    KSmartPtr<KMutableData> written;
};

KSmartPtr<VLClipboard> clipboardWith(const std::vector<std::pair<KString*, size_t>>& items) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    for (const auto& item : items)
        clipboard->setDataForType(item.first, item.second ? bytesOf(std::string(item.second, 'x')).get() : nullptr);
    return clipboard;
}

TEST(VLPClipboardClient, SendingWaitsForTheChannelAndSendsAClipboardOnce) {
    KSmartPtr<TestClipboardClient> module = kNew<TestClipboardClient>();
    KSmartPtr<VLClipboard> clipboard = clipboardWith({{VLClipboard::typeUTF8Text(), 4}});
    EXPECT_EQ(KResultNotReady, module->sendClipboardPromises(clipboard.get()));
    EXPECT_EQ(KResultNotReady, module->sendClipboardData(clipboard.get()));
    EXPECT_EQ(KResultNotReady, module->requestClipboardData(nullptr));
    module->open();
    EXPECT_EQ(0, module->sendClipboardData(clipboard.get()));
    EXPECT_EQ(0, module->sendClipboardData(clipboard.get()));
    EXPECT_EQ(0, module->sendClipboardPromises(clipboard.get()));
    EXPECT_EQ(1u, module->sent().size()) << "a clipboard that passed through goes once";
    // Two calls with the same mode send no capabilities; a change sends them.
    module->setAutoSyncAvailable(true);
    module->setAutoSyncAvailable(false);
    module->setAutoSyncAvailable(false);
    EXPECT_EQ(2u, module->sent().size());
    module->stop();
}

// The connection reaches the module through the interface it answers for, besides the file
// contracts' and the indexing's.
TEST(VLPClipboardClient, TheConnectionDrivesItThroughItsClipboardClientInterface) {
    KSmartPtr<TestClipboardClient> module = kNew<TestClipboardClient>();
    EXPECT_TRUE(kQueryClass<VLPClipboardClient>(module));
    EXPECT_TRUE(kQueryClass<MVLClipboardFileContractDataSource>(module));
    EXPECT_TRUE(kQueryClass<MVLClipboardStateAlert>(module));
    MVLPClipboardClient* client = kQueryClass<MVLPClipboardClient>(module);
    ASSERT_NE(nullptr, client);
    module->open();
    EXPECT_EQ(0, client->sendClipboardPromises(clipboardWith({{VLClipboard::typeUTF8Text(), 4}}).get()));
    EXPECT_EQ(0, client->sendClipboardData(clipboardWith({{VLClipboard::typeUTF8Text(), 4}}).get()));
    EXPECT_EQ(0, client->requestClipboardData(nullptr));
    client->setAutoSyncAvailable(false);
    const std::vector<KSmartPtr<KObject>> sent = module->sent();
    ASSERT_EQ(4u, sent.size());
    EXPECT_TRUE(kQueryClass<VLPClipboardMessagePromises>(sent[0]));
    EXPECT_TRUE(kQueryClass<VLPClipboardMessageData>(sent[1]));
    EXPECT_TRUE(kQueryClass<VLPClipboardMessageDataRequest>(sent[2]));
    EXPECT_TRUE(kQueryClass<VLPClipboardMessageClientCaps>(sent[3]));
    EXPECT_FALSE(module->isAutoSync());
    EXPECT_EQ(0, client->stop());
}

// The limit of 100 bytes against a 150-byte image and a 40-byte text.
TEST(VLPClipboardClient, TheServersSizeLimitEmptiesTheLargestDataOrAllOfIt) {
    struct Case {
        bool autoSync;
        std::vector<std::pair<KString*, size_t>> items;
        size_t sentCount;      // messages after the capabilities change
        std::string dataLeft;  // the lengths of what went, by type
        std::vector<KResult> settled;
    };
    const Case cases[] = {
        {false, {{VLClipboard::typePNG(), 150}, {VLClipboard::typeUTF8Text(), 40}}, 2, "0,40", {}},
        {false, {{VLClipboard::typePNG(), 150}}, 1, "", {KResultFail}},
        {false, {{VLClipboard::typePNG(), 0}}, 1, "", {KResultFail}},
        {true, {{VLClipboard::typePNG(), 150}}, 1, "0", {}},
        {true, {{VLClipboard::typePNG(), 60}, {VLClipboard::typeUTF8Text(), 40}}, 1, "60,40", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.autoSync ? "automatic " : "manual ") + std::to_string(c.items.size()));
        KSmartPtr<TestClipboardClient> module = kNew<TestClipboardClient>();
        module->open();
        module->serverLimit(100);
        std::vector<KResult> settled;
        module->dataSent.push_back([&](VLPClipboardClient*, KResult r) { settled.push_back(r); });
        module->setAutoSyncAvailable(c.autoSync);
        EXPECT_EQ(0, module->sendClipboardData(clipboardWith(c.items).get()));
        const std::vector<KSmartPtr<KObject>> sent = module->sent();
        ASSERT_EQ(c.sentCount, sent.size());
        EXPECT_EQ(c.settled, settled);
        if (c.dataLeft.empty())
            continue;
        VLPClipboardMessageData* data = kQueryClass<VLPClipboardMessageData>(sent.back().get());
        ASSERT_NE(nullptr, data);
        std::string lengths;
        KSmartPtr<KArray> types = data->clipboard->types();
        for (uint64_t i = 0; i < types->count(); ++i) {
            KSmartPtr<KData> bytes = data->clipboard->dataForType(kQueryClass<KString>(types->objectPointerAtIndex(i)));
            lengths += (i ? "," : "") + std::to_string(bytes ? bytes->length() : 0);
        }
        EXPECT_EQ(c.dataLeft, lengths);
        module->stop();
    }
}

TEST(VLPClipboardClient, TheServersMessagesReachTheEventsOfTheirMode) {
    KSmartPtr<TestClipboardClient> module = kNew<TestClipboardClient>();
    module->open();
    std::vector<std::string> events;
    module->promisesReceived.push_back(
        [&](VLPClipboardClient*, VLClipboard* c) { events.push_back("promises " + typesOf(c)); });
    module->dataRequestReceived.push_back([&](VLPClipboardClient*, VLClipboard*) { events.push_back("request"); });
    module->dataSent.push_back([&](VLPClipboardClient*, KResult r) { events.push_back("sent " + std::to_string(r)); });
    module->dataReceived.push_back([&](VLPClipboardClient*, VLClipboard* c, KResult r) {
        events.push_back("received " + std::to_string(r) + (c ? " " + typesOf(c) : ""));
    });
    KSmartPtr<VLPClipboardMessageStatus> ok = kNew<VLPClipboardMessageStatus>();
    EXPECT_EQ(0, module->receive(ok.get()));
    KSmartPtr<VLPClipboardMessagePromises> offer = kNew<VLPClipboardMessagePromises>();
    offer->transactionID = 9;
    offer->clipboard = clipboardWith({{VLClipboard::typeUTF8Text(), 0}});
    EXPECT_EQ(0, module->receive(offer.get()));
    // The status of the server's own transaction: its data will not come.
    EXPECT_EQ(0, module->receive(ok.get()));
    KSmartPtr<VLPClipboardMessageData> data = kNew<VLPClipboardMessageData>();
    data->clipboard = clipboardWith({{VLClipboard::typeUTF8Text(), 3}});
    EXPECT_EQ(0, module->receive(data.get()));
    KSmartPtr<VLPClipboardMessageDataRequest> request = kNew<VLPClipboardMessageDataRequest>();
    request->clipboard = kNew<VLClipboard>();
    EXPECT_EQ(0, module->receive(request.get()));
    // Manual mode: offers and requests are ignored.
    module->setAutoSyncAvailable(false);
    offer->clipboard = clipboardWith({{VLClipboard::typeUTF8Text(), 0}});
    EXPECT_EQ(0, module->receive(offer.get()));
    EXPECT_EQ(0, module->receive(request.get()));
    EXPECT_EQ((std::vector<std::string>{"sent 0", "promises public.utf8-plain-text", "received -1",
                                        "received 0 public.utf8-plain-text", "request"}),
              events);
    // The client's own capabilities type and the proposal answers are not the server's to send.
    for (KSmartPtr<KObject> unknown : {KSmartPtr<KObject>(kNew<VLPClipboardMessageClientCaps>()),
                                       KSmartPtr<KObject>(kNew<VLPClipboardMessageFileContractProposalAccept>())})
        EXPECT_EQ(KResultFail, module->receive(unknown.get()));
    // A block asked of a contract the client does not offer: answered as unknown.
    KSmartPtr<VLPClipboardMessageFileContractBlockRequest> blockRequest =
        kNew<VLPClipboardMessageFileContractBlockRequest>();
    blockRequest->requestTag = 4;
    blockRequest->contractID = 2;
    EXPECT_EQ(0, module->receive(blockRequest.get()));
    // The decoded messages live as long as the array they come in.
    const KSmartPtr<KObject> last = module->sent().back();
    VLPClipboardMessageFileContractBlock* answer = kQueryClass<VLPClipboardMessageFileContractBlock>(last.get());
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(4, answer->requestTag);
    EXPECT_EQ(VLPClipboardMessageFileContractBlock::statusUnknownContract, answer->status);
    module->stop();
}

// One window's renderer: what it was asked to show and the alert handlers on it.
class AlertWindowRenderer
    : public KInheritsImplements1<KObject, MVLPWindowedRenderer, AlertWindowRenderer_statics::typeNameVal> {
public:
    KIntRect desktopRect() override { return KIntRect{0, 0, 0, 0}; }
    void setAlphaEnabled(bool) override {}
    void setActualSizeMode() override {}
    bool allLayersReady() override { return true; }
    void showAlert(KString* text, KString* button, KDictionary* style, double timeout) override {
        shown.push_back(std::string(text->UTF8String()) + " | " + button->UTF8String() + " | " +
                        std::to_string(int(timeout)));
        styles.emplace_back(style);
    }
    void addAlertResultHandler(AlertResultHandler* handler) override { handlers.emplace_back(handler); }
    void removeAlertResultHandler(AlertResultHandler* handler) override {
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                      [handler](const KSmartPtr<AlertResultHandler>& h) { return h.get() == handler; }),
                       handlers.end());
    }
    // The user ends the alert shown here.
    void answer(KResult result) {
        const std::vector<KSmartPtr<AlertResultHandler>> now = handlers;
        for (const KSmartPtr<AlertResultHandler>& handler : now)
            handler->perform(result);
    }
    std::vector<std::string> shown;
    std::vector<KSmartPtr<KDictionary>> styles;
    std::vector<KSmartPtr<AlertResultHandler>> handlers;
};

// A session's renderer holder with its windows' renderers and its observers.
class AlertRendererHolder
    : public KInheritsImplements1<KObject, MVLPRenderer, AlertRendererHolder_statics::typeNameVal> {
public:
    KIntRect desktopRect() override { return KIntRect{0, 0, 0, 0}; }
    KSmartPtr<KArray> renderers() override { return KArray::arrayWithArray(windows); }
    void addRendererObserver(KSelector* observer) override { observers.emplace_back(observer); }
    void removeRendererObserver(KSelector* observer) override {
        observers.erase(std::remove_if(observers.begin(), observers.end(),
                                       [observer](const KSmartPtr<KSelector>& o) { return o.get() == observer; }),
                        observers.end());
    }
    // The set of renderers changed: the observers run.
    void changed() {
        const std::vector<KSmartPtr<KSelector>> now = observers;
        for (const KSmartPtr<KSelector>& observer : now)
            observer->perform();
    }
    KSmartPtr<KMutableArray> windows = KMutableArray::array();
    std::vector<KSmartPtr<KSelector>> observers;
};

void runPosted() { KRunLoop::mainRunLoop()->runForTimeInterval(0.05); }

std::string colourOf(KDictionary* style, const char* key) {
    KSmartPtr<KColor> colour = style->objectOfClassForKey<KColor>(KSTR(key));
    return colour ? std::to_string(colour->red()) + "," + std::to_string(colour->green()) + "," +
                        std::to_string(colour->blue()) + "," + std::to_string(colour->alpha())
                  : "none";
}

// The file questions go to every window of the session with their style, the answer of any
// window reaches the module, the module follows the holder's windows as they change, and once
// stopped it is on none of them.
TEST(VLPClipboardClient, TheFileQuestionsGoToEveryWindowAndTheirAnswersComeBack) {
    KSmartPtr<TestClipboardClient> module = kNew<TestClipboardClient>();
    module->open();
    KSmartPtr<AlertRendererHolder> holder = kNew<AlertRendererHolder>();
    KSmartPtr<AlertWindowRenderer> first = kNew<AlertWindowRenderer>(), second = kNew<AlertWindowRenderer>();
    holder->windows->addObject(first);
    holder->windows->addObject(second);
    module->setRenderer(holder.get());
    runPosted();
    EXPECT_EQ(1u, holder->observers.size());
    EXPECT_EQ(1u, first->handlers.size());
    EXPECT_EQ(1u, second->handlers.size());

    EXPECT_EQ(0, module->receive(kNew<VLPClipboardMessageFileContractProposalNew>().get()));
    runPosted();
    const std::string offer = "You have copied files to the clipboard on remote computer. | Receive clipboard | 20";
    EXPECT_EQ(std::vector<std::string>{offer}, first->shown);
    EXPECT_EQ(std::vector<std::string>{offer}, second->shown);
    ASSERT_EQ(1u, first->styles.size());
    KDictionary* style = first->styles[0].get();
    EXPECT_NE(style, second->styles[0].get()) << "each window gets a style of its own";
    EXPECT_EQ(2, style->objectOfClassForKey<KNumber>(KSTR("position"))->intValue());
    for (const char* key : {"paddingTop", "paddingBottom", "paddingLeft", "paddingRight"})
        EXPECT_EQ(16, style->objectOfClassForKey<KNumber>(KSTR(key))->intValue()) << key;
    EXPECT_EQ("255,255,255,255", colourOf(style, "textColor"));
    EXPECT_EQ("114,114,114,255", colourOf(style, "normalButtonBackground"));
    EXPECT_EQ("146,146,146,255", colourOf(style, "pushedButtonBackground"));
    EXPECT_EQ("130,130,130,255", colourOf(style, "hoveredButtonBackground"));
    EXPECT_TRUE(style->objectOfClassForKey<KNumber>(KSTR("yesButtonEnabled"))->boolValue());

    // Its button pressed in the second window: the server is asked, and the "please wait"
    // question (without a yes button) stays until answered.
    const size_t before = module->sent().size();
    second->answer(0);
    runPosted();
    ASSERT_EQ(before + 1, module->sent().size());
    EXPECT_TRUE(kQueryClass<VLPClipboardMessageFileContractProposalAccept>(module->sent().back().get()));
    const std::string wait = "Indexing files in the clipboard on the remote machine, please wait | OK | -1";
    EXPECT_EQ(wait, first->shown.back());
    EXPECT_FALSE(first->styles.back()->objectOfClassForKey<KNumber>(KSTR("yesButtonEnabled"))->boolValue());
    EXPECT_EQ(VLPClipboardClient::FileRemoteIndexing, module->fileContractState());

    // A window goes and another comes: the module is on the new one and off the one that went.
    KSmartPtr<AlertWindowRenderer> third = kNew<AlertWindowRenderer>();
    holder->windows->removeObject(first);
    holder->windows->addObject(third);
    holder->changed();
    runPosted();
    EXPECT_TRUE(first->handlers.empty());
    EXPECT_EQ(1u, second->handlers.size());
    EXPECT_EQ(1u, third->handlers.size());
    // Dismissed in the new window: the request is withdrawn and the windows there say so.
    third->answer(KResultCancelled);
    runPosted();
    EXPECT_TRUE(kQueryClass<VLPClipboardMessageFileContractProposalCancel>(module->sent().back().get()));
    EXPECT_EQ("Clipboard canceled on remote device | OK | 4", third->shown.back());
    EXPECT_EQ(wait, first->shown.back()) << "a window that went is told nothing";

    // Stopped: off every window and the holder; a late answer reaches nothing.
    EXPECT_EQ(0, module->receive(kNew<VLPClipboardMessageFileContractProposalNew>().get()));
    runPosted();
    const KSmartPtr<MVLPWindowedRenderer::AlertResultHandler> late = second->handlers.at(0);
    const size_t sentBefore = module->sent().size();
    module->stop();
    runPosted();
    EXPECT_TRUE(second->handlers.empty());
    EXPECT_TRUE(third->handlers.empty());
    EXPECT_TRUE(holder->observers.empty());
    late->perform(0);
    runPosted();
    EXPECT_EQ(VLPClipboardClient::FileAskReceive, module->fileContractState());
    EXPECT_EQ(sentBefore, module->sent().size());
}

}  // namespace
