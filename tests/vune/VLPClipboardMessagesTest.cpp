// The clipboard channel's messages and module. Messages: capabilities as pairs (a count that
// does not pair up is refused and the old capabilities stay), promised types without data, the
// optional contract number and block data, a clipboard whose types outnumber their bytes.
// Module: not ready before its channel opens, a clipboard sent once, the size limit in manual
// and automatic mode, the server's status settling the right transaction, offers and requests
// ignored in manual mode, and unknown types refused.
#include "VLPClipboardMessages.h"
#include "VLPClipboardClient.h"

#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"
#include "streams/KDataOutputStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

K_CLASS_STATICS(TestClipboardClient);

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
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::decoder();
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
    EXPECT_EQ("public.utf8-plain-text,public.png", typesOf(back->clipboard.get()));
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

}  // namespace
