#include "core/KObject.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace {

K_CLASS_STATICS(MTestFirst);
K_CLASS_STATICS(MTestSecond);
K_CLASS_STATICS(MTestSecondChild);
K_CLASS_STATICS(KTestBase);
K_CLASS_STATICS(KTestDerived);
K_CLASS_STATICS(KTestTwoFaces);
K_CLASS_STATICS(KTestRecycled);

class MTestFirst : public MObject {
    K_INTERFACE(MTestFirst, MObject)
    virtual int first() = 0;
};

class MTestSecond : public MObject {
    K_INTERFACE(MTestSecond, MObject)
    virtual int second() = 0;
};

// An interface that derives from another: asking for the parent's name gives the same sub-object.
class MTestSecondChild : public MTestSecond {
    K_INTERFACE(MTestSecondChild, MTestSecond)
    virtual int child() = 0;
};

std::atomic<int> g_destroyed{0};

class KTestBase : public KInherits<KObject, KTestBase_statics::typeNameVal> {
public:
    ~KTestBase() override { ++g_destroyed; }
    int value = 7;
};

class KTestDerived : public KInherits<KTestBase, KTestDerived_statics::typeNameVal> {};

class KTestTwoFaces
    : public KInheritsImplements2<KTestBase, MTestFirst, MTestSecondChild, KTestTwoFaces_statics::typeNameVal> {
public:
    int first() override { return 1; }
    int second() override { return 2; }
    int child() override { return 3; }
};

// Puts itself aside instead of dying, as pooled buffers do.
class KTestRecycled : public KInherits<KObject, KTestRecycled_statics::typeNameVal> {
public:
    void deleteThis() override { recycled = true; }
    bool recycled = false;
};

class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override { g_destroyed = 0; }
};

TEST_F(ObjectModel, PlainObjectDefaults) {
    KSmartPtr<KObject> o = kNew<KObject>();
    EXPECT_STREQ(o->className(), "KObject");
    EXPECT_EQ(o->className(), KObject_statics::typeNameVal);
    EXPECT_EQ(o->hash(), reinterpret_cast<uintptr_t>(o.get()));
    EXPECT_TRUE(o->copy().isNull());
    EXPECT_TRUE(o->mutableCopy().isNull());
    EXPECT_TRUE(o->isEqual(o));
    KSmartPtr<KObject> other = kNew<KObject>();
    EXPECT_FALSE(o->isEqual(other));
    KSmartPtr<KString> d = o->description();
    ASSERT_TRUE(d);
    EXPECT_STREQ(d->UTF8String(), "KObject");
}

TEST_F(ObjectModel, QueryClassComparesPointersNotText) {
    KSmartPtr<KTestDerived> o = kNew<KTestDerived>();
    static const char sameText[] = "KTestDerived";
    EXPECT_EQ(o->queryClass(sameText), nullptr);
    EXPECT_EQ(o->queryClass(KTestDerived_statics::typeNameVal), o.get());
    EXPECT_EQ(o->queryClass(KTestBase_statics::typeNameVal), static_cast<KTestBase*>(o.get()));
    EXPECT_EQ(o->queryClass(KObject_statics::typeNameVal), static_cast<KObject*>(o.get()));
    EXPECT_EQ(o->queryClass(MObject_statics::typeNameVal), static_cast<KObject*>(o.get()));
    EXPECT_EQ(o->queryClass(MTestFirst_statics::typeNameVal), nullptr);
    EXPECT_EQ(kQueryClass<KTestBase>(o)->value, 7);
    EXPECT_STREQ(o->className(), "KTestDerived");
}

TEST_F(ObjectModel, InterfacesAnswerWithTheirSubObjects) {
    KSmartPtr<KTestTwoFaces> o = kNew<KTestTwoFaces>();
    MTestFirst* first = kQueryClass<MTestFirst>(o);
    MTestSecond* second = kQueryClass<MTestSecond>(o);
    MTestSecondChild* child = kQueryClass<MTestSecondChild>(o);
    ASSERT_TRUE(first && second && child);
    EXPECT_EQ(first, static_cast<MTestFirst*>(o.get()));
    EXPECT_EQ(static_cast<void*>(second), static_cast<void*>(static_cast<MTestSecond*>(o.get())));
    EXPECT_EQ(static_cast<MTestSecond*>(child), second);
    EXPECT_NE(static_cast<void*>(first), static_cast<void*>(second));
    EXPECT_EQ(first->first(), 1);
    EXPECT_EQ(second->second(), 2);
    EXPECT_EQ(child->child(), 3);
    // "MObject" always gives the object itself, never an interface sub-object.
    EXPECT_EQ(o->queryClass(MObject_statics::typeNameVal), static_cast<KObject*>(o.get()));
    EXPECT_EQ(second->queryClass(MObject_statics::typeNameVal), static_cast<KObject*>(o.get()));
    // The interface knows its full object and the class's name.
    EXPECT_EQ(second->object(), static_cast<KObject*>(o.get()));
    EXPECT_STREQ(second->className(), "KTestTwoFaces");
    EXPECT_EQ(second->queryClass(MTestFirst_statics::typeNameVal), static_cast<void*>(first));
}

TEST_F(ObjectModel, ReleaseThroughSecondInterfaceDestroysWholeObject) {
    KTestTwoFaces* raw = new KTestTwoFaces;
    MTestSecond* second = static_cast<MTestSecond*>(raw);
    EXPECT_EQ(second->retain(), static_cast<KObject*>(raw));
    EXPECT_EQ(second->retainCount(), 1);
    second->retain();
    EXPECT_EQ(raw->retainCount(), 2);
    second->release();
    EXPECT_EQ(g_destroyed, 0);
    second->release();
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(ObjectModel, SmartPointerOfInterfaceOwnsTheObject) {
    {
        KSmartPtr<MTestSecond> second;
        {
            KSmartPtr<KTestTwoFaces> o = kNew<KTestTwoFaces>();
            second = kQueryClass<MTestSecond>(o);
            EXPECT_EQ(o->retainCount(), 2);
        }
        EXPECT_EQ(g_destroyed, 0);
        EXPECT_EQ(second->retainCount(), 1);
    }
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(ObjectModel, SmartPointerAssignmentRules) {
    KSmartPtr<KTestBase> a = kNew<KTestBase>();
    KTestBase* raw = a.get();
    EXPECT_EQ(raw->retainCount(), 1);

    // Self-assignment through every path keeps the only reference alive (through a second name, so
    // that the compiler takes it as meant).
    KSmartPtr<KTestBase>& same = a;
    a = same;
    a = raw;
    a = KSmartPtr<KTestBase>(a);
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(raw->retainCount(), 1);

    KSmartPtr<KTestBase> b = a;
    EXPECT_EQ(raw->retainCount(), 2);
    KSmartPtr<KTestBase> c = std::move(b);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(raw->retainCount(), 2);
    c = nullptr;
    EXPECT_EQ(raw->retainCount(), 1);

    KSmartPtr<KObject> up = a;  // converting copy
    EXPECT_EQ(raw->retainCount(), 2);
    a = kNew<KTestBase>();  // old object still held by `up`
    EXPECT_EQ(g_destroyed, 0);
    up = nullptr;
    EXPECT_EQ(g_destroyed, 1);
    a = nullptr;
    EXPECT_EQ(g_destroyed, 2);
}

TEST_F(ObjectModel, NeverOwnedObjectKeepsCountZero) {
    KTestBase* raw = new KTestBase;
    EXPECT_EQ(raw->retainCount(), 0);
    delete raw;  // nothing counted it, so the creator frees it
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(ObjectModel, RecyclingDeleteThisIsNotFreed) {
    KTestRecycled* raw = new KTestRecycled;
    { KSmartPtr<KTestRecycled> p = raw; }
    EXPECT_TRUE(raw->recycled);
    EXPECT_EQ(raw->retainCount(), 0);
    delete raw;
}

TEST_F(ObjectModel, ObjectsEqualHandlesNull) {
    KSmartPtr<KObject> a = kNew<KObject>();
    KSmartPtr<KObject> b = kNew<KObject>();
    struct Case {
        KObject* first;
        KObject* second;
        bool equal;
    } cases[] = {
        {nullptr, nullptr, true}, {a, nullptr, false}, {nullptr, a, false}, {a, a, true}, {a, b, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KObject::objectsEqual(c.first, c.second), c.equal);
}

TEST_F(ObjectModel, MemoryWrappers) {
    uint8_t* p = static_cast<uint8_t*>(memoryAllocateZeroed(64));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(p[i], 0);
    std::memset(p, 0xAB, 64);
    p = static_cast<uint8_t*>(memoryReallocate(p, 4096));
    EXPECT_EQ(p[63], 0xAB);
    memoryZero(p, 64);
    EXPECT_EQ(p[0], 0);
    memoryFree(p);
    memoryFreeIfNotNull(nullptr);
    void* fresh = memoryReallocate(nullptr, 16);
    ASSERT_NE(fresh, nullptr);
    memoryFree(fresh);
}

}  // namespace
