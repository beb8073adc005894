// The wire layouts of every packet type, the parser's refusals, the cipher's block sizes and the
// 16-bit sequence arithmetic.
#include "KUDPPacket.h"

#include "core/KData.h"
#include "core/KRandom.h"
#include "crypto/KAESCryptorCBC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> hex(const char* text) {
    std::vector<uint8_t> out;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

std::vector<uint8_t> written(const KUDPPacket& packet) {
    uint8_t bytes[KUDPDatagramCapacity];
    uint32_t n = 0;
    EXPECT_EQ(packet.packetize(bytes, &n), KResultOK);
    return std::vector<uint8_t>(bytes, bytes + n);
}

KUDPPacket make(uint8_t type) {
    KUDPPacket p;
    p.type = type;
    return p;
}

}  // namespace

TEST(KUDPPacket, WritesEachTypeInItsLayoutAndReadsItBack) {
    struct Row {
        const char* name;
        KUDPPacket packet;
        const char* wire;
    };
    std::vector<Row> rows;
    {
        KUDPPacket p = make(KUDPPacketConnectRequest);
        p.attemptId = 0x0102;
        p.window = 1048576;
        rows.push_back({"connect request", p, "00 4b55445031303200 0102 00 00100000"});
    }
    {
        KUDPPacket p = make(KUDPPacketConnectAccept);
        p.window = 1048576;
        rows.push_back({"connect accept", p, "01 4b55445031303200 0000 00 00100000"});
    }
    rows.push_back({"connect reject", make(KUDPPacketConnectReject), "02 4b55445031303200 0000 00"});
    rows.push_back({"disconnect", make(KUDPPacketDisconnect), "05 4b55445031303200 0000 00"});
    {
        KUDPPacket p = make(KUDPPacketData);
        p.sequence = 0xfffe;
        p.transmissionId = 0x1234;
        p.channel = 7;
        p.length = 3;
        std::memcpy(p.payload, "abc", 3);
        rows.push_back({"data", p, "03 fffe 1234 07 616263"});
    }
    {
        KUDPPacket p = make(KUDPPacketData);
        p.transmissionId = 9;
        rows.push_back({"keep-alive", p, "03 0000 0009 00"});
    }
    {
        KUDPPacket p = make(KUDPPacketAck);
        p.sequence = 12;
        p.transmissionId = 107;
        p.receiveTimeMs = 1000;
        p.sendTimeMs = 1005;
        p.window = 65536;
        p.length = 4;
        const uint8_t range[4] = {0, 14, 0, 17};
        std::memcpy(p.payload, range, 4);
        rows.push_back({"ack", p, "04 000c 006b 000003e8 000003ed 00010000 000e 0011"});
    }
    for (uint8_t type = KUDPPacketMessageFirst; type <= KUDPPacketMessageSingle; ++type) {
        KUDPPacket p = make(type);
        p.sequence = 5;
        p.transmissionId = 6;
        p.channel = 0x0203;
        p.length = 2;
        p.payload[0] = 0xaa;
        p.payload[1] = 0xbb;
        static const char* const wires[] = {"06 0005 0006 0203 aabb", "07 0005 0006 0203 aabb",
                                            "08 0005 0006 0203 aabb", "09 0005 0006 0203 aabb"};
        rows.push_back({"message", p, wires[type - KUDPPacketMessageFirst]});
    }
    {
        KUDPPacket p = make(KUDPPacketShiftSequence);
        p.sequence = 300;
        p.transmissionId = 301;
        rows.push_back({"shift", p, "0a 012c 012d"});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> wire = hex(row.wire);
        EXPECT_EQ(written(row.packet), wire);
        KUDPPacket back;
        ASSERT_EQ(back.depacketize(wire.data(), static_cast<uint32_t>(wire.size()), KUDPPayloadCapacity), KResultOK);
        EXPECT_EQ(back.type, row.packet.type);
        EXPECT_EQ(written(back), wire);
    }
}

TEST(KUDPPacket, RefusesMalformedDatagrams) {
    struct Row {
        const char* name;
        const char* wire;
        bool accepted;
    };
    const Row rows[] = {
        {"two bytes", "03 00", false},
        {"connect request of 15 bytes", "00 4b55445031303200 0000 00 001000", false},
        {"connect request of 17 bytes", "00 4b55445031303200 0000 00 0010000000", false},
        {"connect request with another version", "00 4b55445039393901 0000 00 00100000", true},
        {"connect request with a wrong magic", "00 4b55445831303200 0000 00 00100000", false},
        {"disconnect of 16 bytes", "05 4b55445031303200 0000 00 00000000", false},
        {"data header cut short", "03 0001 0002", false},
        {"keep-alive", "03 0000 0001 00", true},
        {"message without payload", "09 0001 0002 0003", true},
        {"ack of 17 bytes", "04 0001 0002 00000000 00000000 00000000", true},
        {"ack cut short", "04 0001 0002 00000000 00000000 000000", false},
        {"shift of 6 bytes", "0a 0001 0002 00", false},
        {"type 11", "0b 0001 0002", false},
        {"type 255", "ff 0001 0002", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> wire = hex(row.wire);
        KUDPPacket p;
        EXPECT_EQ(p.depacketize(wire.data(), static_cast<uint32_t>(wire.size()), KUDPPayloadCapacity) == KResultOK,
                  row.accepted);
    }
    // A payload beyond the capacity, and a header cut short, are refused with the packet's own code.
    std::vector<uint8_t> big(7 + 1501, 0);
    big[0] = KUDPPacketMessageSingle;
    KUDPPacket p;
    EXPECT_EQ(p.depacketize(big.data(), static_cast<uint32_t>(big.size()), KUDPPayloadCapacity), KResultPacketTooLong);
    std::vector<uint8_t> shortAck(10, 0);
    shortAck[0] = KUDPPacketAck;
    EXPECT_EQ(p.depacketize(shortAck.data(), static_cast<uint32_t>(shortAck.size()), KUDPPayloadCapacity),
              KResultPacketTooLong);
}

TEST(KUDPPacket, SequenceDistanceWrapsAround) {
    struct Row {
        uint16_t a, b;
        int32_t distance;
    };
    const Row rows[] = {
        {0, 65535, 65535},   // 0 comes after 65535
        {65535, 0, -65535},  // and 65535 before 0
        {32767, 0, -32767},  // past half the space the order turns
        {100, 90, 10},      {90, 100, -10}, {5, 5, 0}, {32766, 0, 32766}, {0, 32766, -32766}, {1, 65534, 65533},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << " vs " << row.b);
        EXPECT_EQ(KUDPPacket::sequenceDistance(row.a, row.b), row.distance);
    }
    EXPECT_EQ(KUDPPacket::steps(65530, 4), 10);
}

TEST(KUDPPacket, EncryptedPayloadsFillWholeBlocksAndDecryptBack) {
    const uint8_t keyBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    KSmartPtr<KData> key = KData::dataWithBytes(keyBytes, 16);
    KSmartPtr<KAESCryptorCBC> cryptor = kudpCryptorWithKey(key.get());
    ASSERT_TRUE(cryptor);
    struct Row {
        uint8_t type;
        uint32_t plain;
        uint32_t datagram;
    };
    const Row rows[] = {
        {KUDPPacketData, KUDPEncryptedDataPayload, 1366},               // 1357 bytes: 1360 of cipher
        {KUDPPacketMessageSingle, KUDPEncryptedMessageFragment, 1383},  // 1360 bytes: 1376 of cipher
        {KUDPPacketData, 1, 22},
        {KUDPPacketMessageFirst, 13, 23},
        {KUDPPacketMessageLast, 14, 39},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << int(row.type) << " plain " << row.plain);
        KUDPPacket p = make(row.type);
        p.sequence = 42;
        p.length = row.plain;
        for (uint32_t i = 0; i < row.plain; ++i)
            p.payload[i] = static_cast<uint8_t>(i * 7);
        uint8_t bytes[KUDPDatagramCapacity];
        uint32_t n = 0;
        ASSERT_EQ(p.packetizeEncrypted(bytes, &n, cryptor.get()), KResultOK);
        EXPECT_EQ(n, row.datagram);
        KUDPPacket back;
        ASSERT_EQ(back.depacketize(bytes, n, KUDPPayloadCapacity), KResultOK);
        ASSERT_EQ(back.decrypt(cryptor.get()), KResultOK);
        ASSERT_EQ(back.length, row.plain);
        EXPECT_EQ(std::memcmp(back.payload, p.payload, row.plain), 0);
    }
    // Keep-alives and control packets stay plain.
    KUDPPacket keepAlive = make(KUDPPacketData);
    uint8_t bytes[KUDPDatagramCapacity];
    uint32_t n = 0;
    ASSERT_EQ(keepAlive.packetizeEncrypted(bytes, &n, cryptor.get()), KResultOK);
    EXPECT_EQ(n, 6u);
    // A payload that is no whole number of blocks, or whose length field points past the
    // decrypted bytes, is refused.
    KUDPPacket broken = make(KUDPPacketData);
    broken.length = 17;
    EXPECT_EQ(broken.decrypt(cryptor.get()), KResultFail);
    KUDPPacket forged = make(KUDPPacketData);
    forged.length = 16;
    forged.payload[0] = 0x00;
    forged.payload[1] = 0x20;
    cryptor->encryptBytes(forged.payload, 16, forged.payload);
    // encryptBytes ran with the cryptor's current IV, which is the fixed one after decrypt.
    EXPECT_EQ(forged.decrypt(cryptor.get()), KResultFail);
}

// The byte after the plain length is the low byte of the framework's random number, a new one for
// every packet encrypted: with the sequence seeded, each packet's first block deciphers to it.
TEST(KUDPPacket, EachEncryptionTakesItsRandomByteFromTheFrameworksRandomNumber) {
    const uint8_t keyBytes[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
    KSmartPtr<KData> key = KData::dataWithBytes(keyBytes, 16);
    KSmartPtr<KAESCryptorCBC> cryptor = kudpCryptorWithKey(key.get());
    ASSERT_TRUE(cryptor);
    // The first call seeds the sequence from the clock; the seed set after it holds.
    KRandom::randomNumber();
    std::vector<uint8_t> expected;
    KRandom::setSeed(20270105);
    for (int i = 0; i < 8; ++i)
        expected.push_back(static_cast<uint8_t>(KRandom::randomNumber() & 0xFF));
    KRandom::setSeed(20270105);
    std::vector<uint8_t> noise;
    for (int i = 0; i < 8; ++i) {
        KUDPPacket p = make(i % 2 ? KUDPPacketMessageSingle : KUDPPacketData);
        p.length = 5;
        std::memcpy(p.payload, "hello", 5);
        uint8_t bytes[KUDPDatagramCapacity];
        uint32_t n = 0;
        ASSERT_EQ(p.packetizeEncrypted(bytes, &n, cryptor.get()), KResultOK);
        const uint32_t header = p.type == KUDPPacketData ? 6 : 7;
        ASSERT_EQ(n, header + 16);
        KSmartPtr<KAESCryptorCBC> reader = kudpCryptorWithKey(key.get());
        uint8_t block[16];
        ASSERT_GE(reader->decryptBytes(bytes + header, 16, block), 0);
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[1], 5);
        EXPECT_EQ(std::memcmp(block + 3, "hello", 5), 0);
        noise.push_back(block[2]);
    }
    EXPECT_EQ(noise, expected);
}
