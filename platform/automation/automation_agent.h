// The test-automation agent, kept in-process. The host and the snap-in register access
// functions for their window classes ("DataGrid", "ShortCutBar", "GridWnd"); a test script
// calls a function with the target window's identity and typed arguments; the function answers
// through the call's return operations, and may raise a numbered error and still answer. Mouse
// clicks and keys reach the windows through the targets their adapters register.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tbx::automation {

// The agent's type codes of answers and arguments.
inline constexpr int32_t kTypeNone = 0;
inline constexpr int32_t kTypeBoolean = 16;
inline constexpr int32_t kTypeInteger = 17;
inline constexpr int32_t kTypeText = 19;
inline constexpr int32_t kTypeList = 145;
inline constexpr int32_t kTypeTextAnswer = 0x13;
inline constexpr int32_t kTypeListAnswer = 0x91;
inline constexpr int32_t kArgInteger = 273;     // 0x111
inline constexpr int32_t kArgText = 275;        // 0x113
inline constexpr int32_t kArgIntegerList = 401; // 0x191

// The mode the programs initialise the agent with.
inline constexpr int32_t kAgentMode = 2;
inline constexpr int32_t kKeysFlags = 1024;

// An opaque window identity that the UI adapters register.
using WindowId = uint64_t;

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

using Argument = std::variant<int32_t, std::string, std::vector<int32_t>>;
using AnswerItem = std::variant<bool, int32_t, std::string>;

struct RaisedError {
    int32_t code = 0;
    std::string text;
};

// What a function answered: its values in order (a list shows as its elements between the
// list markers) and the errors it raised.
struct Answer {
    bool found = false;
    std::vector<AnswerItem> values;
    bool listOpened = false;
    bool listClosed = false;
    std::vector<RaisedError> errors;
};

class Agent;

// One call: the target window first, then the arguments; the function answers through it.
class Call {
public:
    Call(Agent& agent, WindowId window, std::vector<Argument> arguments);

    WindowId Window() const { return window_; }
    size_t ArgumentCount() const { return arguments_.size(); }
    // The argument at `index` of the registered type; a missing one reads as 0, "" or {}.
    int32_t Integer(size_t index) const;
    std::string Text(size_t index) const;
    std::vector<int32_t> IntegerList(size_t index) const;

    void ReturnInteger(int32_t value) { answer_.values.emplace_back(value); }
    void ReturnString(const std::string& value) { answer_.values.emplace_back(value); }
    void ReturnBoolean(bool value) { answer_.values.emplace_back(value); }
    void ReturnListOpen() { answer_.listOpened = true; }
    void ReturnListClose() { answer_.listClosed = true; }
    void RaiseError(int32_t code, const std::string& text) {
        answer_.errors.push_back({code, text});
    }

    // Input to a window, through the target its adapter registered; false when none answers.
    bool ClickMouse(WindowId window, Point point, int32_t button, int32_t count);
    bool TypeKeys(WindowId window, const std::string& keys, Point point, int32_t flags);

    Answer& Result() { return answer_; }

private:
    Agent& agent_;
    WindowId window_;
    std::vector<Argument> arguments_;
    Answer answer_;
};

using ClassFunction = std::function<void(Call&)>;

// A window that takes synthesised input: a grid or shortcut-bar adapter.
class InputTarget {
public:
    virtual ~InputTarget() = default;
    // `button` 1 left, 2 right; `count` clicks.
    virtual bool Click(Point point, int32_t button, int32_t count) = 0;
    // Keys: plain text and the names "<Down>", "<Up>", "<Enter>".
    virtual bool Keys(const std::string& keys, Point point) = 0;
};

struct FunctionInfo {
    ClassFunction function;
    int32_t answerType = kTypeNone;
    std::vector<int32_t> argumentTypes;
};

class Agent {
public:
    // `accepts`: whether initialising succeeds (the product default does not accept, so a
    // program registers nothing; our own GUI tests construct an accepting agent).
    explicit Agent(bool accepts);

    bool Initialize(int32_t mode);
    bool Initialized() const { return initialized_; }
    void Terminate();

    // False when the agent was not initialised, the argument types are unknown, or the class
    // already has a function of that name.
    bool RegisterClassFunction(const std::string& className, const std::string& name,
                               ClassFunction function, int32_t answerType,
                               std::vector<int32_t> argumentTypes);
    const FunctionInfo* Find(const std::string& className, const std::string& name) const;

    // Calls a registered function; `found` is false for an unknown class or name, or
    // arguments that do not match the registered types.
    Answer Invoke(const std::string& className, const std::string& name, WindowId window,
                  std::vector<Argument> arguments);

    void RegisterWindow(WindowId window, InputTarget* target);
    void UnregisterWindow(WindowId window);
    InputTarget* Target(WindowId window) const;

private:
    bool accepts_;
    bool initialized_ = false;
    std::map<std::pair<std::string, std::string>, FunctionInfo> functions_;
    std::map<WindowId, InputTarget*> windows_;
};

// The agent of the process: the one the program installed before it loads the modules that
// register functions with it, else one that does not accept (so nothing is registered).
Agent& installedAgent();
void installAgent(Agent* agent); // nullptr: back to the refusing agent

// The text the key names of a TypeKeys call split into: each name in angle brackets is one
// key, every other character one key.
std::vector<std::string> SplitKeys(const std::string& keys);

} // namespace tbx::automation
