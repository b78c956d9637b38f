/*
 * Runs a scripted simulator of native calls: a JSON script gives a method its return value and the
 * callbacks that follow it. A call answers at once from the script and queues its callbacks in
 * NativeMessages, which hands them to a component on a named object in a later frame. A script
 * that parses replaces the old one; a refused script leaves it in place. NativeMessages is reached
 * through static calls and shared by the tests, so the fixture clears it before and after each
 * one.
 */
#include "engine/device/ChannelSimulator.h"

#include <gmock/gmock.h>

#include "DeviceTestUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/device/NativeMessages.h"

namespace engine {
namespace {

using gh::test::DeviceFixture;
using ::testing::ElementsAre;

// Records the messages its object receives, with the time they arrived.
class Receiver final : public Component {
public:
    std::vector<std::pair<std::string, std::string>> got;
    // Grows in step with got, so at[i] is the arrival time of got[i].
    std::vector<double> at;
    void Listen(const std::string& method) {
        // The name is captured by value because the handler runs long after the method parameter
        // is gone.
        RegisterMessage(method, [this, method](const MessageArg& a) {
            // get_if gives null when the argument is not a string, so a message sent without one
            // is stored as the placeholder text.
            const auto* s = std::get_if<std::string>(&a);
            got.emplace_back(method, s ? *s : "<none>");
            at.push_back(Time::realtimeSinceStartup);
        });
    }
};

class ChannelSimulatorTest : public DeviceFixture {
protected:
    ChannelSimulator sim;
    void SetUp() override {
        DeviceFixture::SetUp();
        NativeMessages::Clear();
    }
    void TearDown() override {
        // The queue is emptied while the engine still exists, since the base class destroys the
        // engine next.
        NativeMessages::Clear();
        DeviceFixture::TearDown();
    }
    void Load(const std::string& json) {
        std::string error;
        // ASSERT_TRUE returns from this helper alone; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(sim.LoadText(json, error)) << error;
    }
    Receiver* MakeReceiver(const std::string& name, std::initializer_list<const char*> methods) {
        auto* r = GameObject::Create(name)->AddComponent<Receiver>();
        for (const char* m : methods) r->Listen(m);
        return r;
    }
};

TEST_F(ChannelSimulatorTest, WithoutAScriptEveryCallIsLoggedAndAnswersNothing) {
    EXPECT_FALSE(sim.CallBool("isWXAppInstalled"));
    EXPECT_FALSE(sim.CallString("GetInviteRoomToken").has_value());
    sim.Call("SubmitRoleData", {std::string("p1"), std::string("Ann"), std::string("15"), true, 3});
    EXPECT_TRUE(log.Contains("native SubmitRoleData(\"p1\", \"Ann\", \"15\", true, 3)", LogType::Log)) << log.Dump();
    EXPECT_EQ(3u, sim.Calls().size());
    EXPECT_EQ(1, sim.CallCount("isWXAppInstalled"));
}

TEST_F(ChannelSimulatorTest, ScriptedAnswers) {
    Load(R"({"methods": {"isWXAppInstalled": {"returns": true}, "isQQInstalled": {"returns": false},
             "GetInviteRoomToken": {"returns": "room-42"}, "Login": {"returns": null}}})");
    EXPECT_TRUE(sim.CallBool("isWXAppInstalled"));
    EXPECT_FALSE(sim.CallBool("isQQInstalled"));
    EXPECT_EQ("room-42", sim.CallString("GetInviteRoomToken"));
    EXPECT_FALSE(sim.CallString("isWXAppInstalled").has_value()) << "a bool is no string";
    // A scripted null and a method missing from the script look the same to the caller.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sim.Invoke("Login", {})));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sim.Invoke("Unknown", {})));
}

TEST_F(ChannelSimulatorTest, BadScriptsAreRefusedAndTheOldOneStays) {
    Load(R"({"methods": {"isWXAppInstalled": {"returns": true}}})");
    struct Case { const char* json; const char* reason; };
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"methods": []})", "\"methods\" must be an object"},
        {R"({"methods": {"A": 1}})", "methods.A is not an object"},
        {R"({"methods": {"A": {"returns": 5}}})", "methods.A.returns"},
        {R"({"methods": {"A": {"callbacks": {}}}})", "methods.A.callbacks must be an array"},
        {R"({"methods": {"A": {"callbacks": [{"arg": "x"}]}}})", "methods.A.callbacks[0].method"},
        {R"({"methods": {"A": {"callbacks": [{"method": "M", "after": -1}]}}})", "methods.A.callbacks[0].after"},
        {R"({"methods": {"A": {"callbacks": [{"method": "M", "arg": 3}]}}})", "methods.A.callbacks[0].arg"},
        {R"({"methods": {"A": {"callbacks": [{"method": "M", "object": ""}]}}})", "methods.A.callbacks[0].object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(sim.LoadText(c.json, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Still answered by the first script: a load has to parse fully before it replaces
        // anything.
        EXPECT_TRUE(sim.CallBool("isWXAppInstalled")) << "the earlier script was lost";
    }
    // LoadFile reports failure to the log, where LoadText fills the error string.
    EXPECT_FALSE(sim.LoadFile(tmp.Path("missing.json")));
    EXPECT_TRUE(log.Contains("channel simulator: cannot read", LogType::Error));
    EXPECT_FALSE(sim.LoadFile(tmp.Write("bad.json", "{")));
    EXPECT_TRUE(log.Contains("bad.json refused: not valid JSON", LogType::Error));
    EXPECT_TRUE(sim.CallBool("isWXAppInstalled"));
}

TEST_F(ChannelSimulatorTest, CallbacksArriveOnTheNamedObjectAfterTheirDelay) {
    // The delays run against the listing order, so the logout at 0.2 s must arrive before the
    // login at 0.5 s. Callbacks without an object go to "ThirdChannel".
    ASSERT_TRUE(sim.LoadFile(tmp.Write("sim.json", R"({"methods": {
        "Login": {"callbacks": [{"method": "Kra_OnLoginSucceed", "arg": "uid-7", "after": 0.5},
                                {"method": "Kra_OnLogout", "after": 0.2}]},
        "ShareWebpage": {"callbacks": [{"object": "Other", "method": "Shared", "arg": "{0}|{3}|{9}|{x}"}]}}})")));
    Receiver* tc = MakeReceiver("ThirdChannel", {"Kra_OnLoginSucceed", "Kra_OnLogout"});
    Receiver* other = MakeReceiver("Other", {"Shared"});
    engine->Frame();
    const double start = Time::realtimeSinceStartup;
    sim.Call("Login");
    sim.Call("ShareWebpage", {std::string("http://x/y"), std::string("t"), std::string("d"), 2});
    EXPECT_TRUE(tc->got.empty()) << "delivered inside the call";
    EXPECT_TRUE(other->got.empty());
    engine->RunFor(1);
    EXPECT_THAT(tc->got, ElementsAre(std::make_pair(std::string("Kra_OnLogout"), std::string("<none>")),
                                     std::make_pair(std::string("Kra_OnLoginSucceed"), std::string("uid-7"))));
    ASSERT_EQ(2u, tc->at.size());
    EXPECT_NEAR(0.2, tc->at[0] - start, 0.05);
    EXPECT_NEAR(0.5, tc->at[1] - start, 0.05);
    // Argument 0 is the URL and argument 3 the number 2; there is no argument 9 and x is no index,
    // so both stay as written.
    EXPECT_THAT(other->got, ElementsAre(std::make_pair(std::string("Shared"), std::string("http://x/y|2|{9}|{x}"))));
    EXPECT_EQ(0, NativeMessages::PendingCount());
}

TEST_F(ChannelSimulatorTest, MessagesToNoObjectOrNoHandlerAreLoggedAndDropped) {
    MakeReceiver("ThirdChannel", {"Known"});
    NativeMessages::Send("Nobody", "Known", std::string("a"));
    NativeMessages::Send("ThirdChannel", "Unknown");
    engine->RunFrames(2);
    EXPECT_TRUE(log.Contains("native message Known: no object named \"Nobody\"", LogType::Error)) << log.Dump();
    EXPECT_TRUE(log.Contains("Unknown", LogType::Error)) << log.Dump();
    // Failed messages leave the queue instead of being tried again.
    EXPECT_EQ(0, NativeMessages::PendingCount());
}

TEST_F(ChannelSimulatorTest, MessagesQueuedWhenAnEngineEndsReachTheNextOne) {
    NativeMessages::SendAfter(10, "ThirdChannel", "Known", std::string("late"));
    engine.reset();  // drops the posted delivery unrun
    // Made after the reset, because assigning over the old engine would construct the second while
    // the first still existed.
    engine = std::make_unique<Engine>();
    Receiver* r = MakeReceiver("ThirdChannel", {"Known"});
    // The delivery posted for "late" went with the first engine, so this send has to get a new one
    // going on the second. "late" is due after 10 s, far beyond two frames, so "now" comes alone.
    NativeMessages::Send("ThirdChannel", "Known", std::string("now"));
    engine->RunFrames(2);
    EXPECT_THAT(r->got, ElementsAre(std::make_pair(std::string("Known"), std::string("now"))));
}

TEST(ChannelSimulatorSubstitute, PlaceholdersTakeTheArgumentsAsText) {
    const std::vector<NativeArg> args{std::string("a"), true, 42};
    struct Case { const char* in; const char* out; };
    // For "{{0}}" the outer braces are plain text and the inner {0} becomes a, giving "{a}". An
    // index past the arguments, an unclosed brace, empty braces and the padded "{0001}" are copied
    // unchanged.
    const Case cases[] = {{"{0}-{1}-{2}", "a-true-42"}, {"{3}", "{3}"}, {"{", "{"}, {"{}", "{}"},
                          {"x{0", "x{0"}, {"{{0}}", "{a}"}, {"{0001}", "{0001}"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(c.out, ChannelSimulator::Substitute(c.in, args)) << c.in;
}

}  // namespace
}  // namespace engine
