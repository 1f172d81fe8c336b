/*
 * Keeps a table of functions keyed by class and name, and a table of windows that accept input.
 * Invoke checks the arguments against the registered types, wraps them in a Call and runs the
 * function, which answers through that Call and can send clicks or keys back through the agent to
 * a window's target. Registration works only after a successful Initialize, and the process-wide
 * agent refuses that until another one is installed.
 */
#include "automation/automation_agent.h"

#include <algorithm>
#include <atomic>

namespace tbx::automation {
namespace {

bool KnownArgumentType(int32_t type) {
    return type == kArgInteger || type == kArgText || type == kArgIntegerList;
}

bool Matches(const Argument& argument, int32_t type) {
    switch (type) {
    case kArgInteger:
        return std::holds_alternative<int32_t>(argument);
    case kArgText:
        return std::holds_alternative<std::string>(argument);
    // Registration admits only the three known types, so what remains here is the integer list. A
    // new type code needs a case here as well as in KnownArgumentType.
    default:
        return std::holds_alternative<std::vector<int32_t>>(argument);
    }
}

template <typename T> T ArgumentAs(const std::vector<Argument>& arguments, size_t index) {
    if (index < arguments.size()) {
        // A wrong type gives the same empty value as a missing index, so a function cannot tell
        // either from a real 0 or "".
        if (const T* value = std::get_if<T>(&arguments[index])) {
            return *value;
        }
    }
    return T{};
}

std::atomic<Agent*> processAgent{nullptr};

} // namespace

Agent& installedAgent() {
    static Agent refusing(false);
    Agent* agent = processAgent.load();
    return agent != nullptr ? *agent : refusing;
}

// Only the pointer is kept. The agent must outlive its installation, so install nullptr before
// destroying it.
void installAgent(Agent* agent) { processAgent.store(agent); }

Call::Call(Agent& agent, WindowId window, std::vector<Argument> arguments)
    : agent_(agent), window_(window), arguments_(std::move(arguments)) {}

int32_t Call::Integer(size_t index) const { return ArgumentAs<int32_t>(arguments_, index); }
std::string Call::Text(size_t index) const { return ArgumentAs<std::string>(arguments_, index); }
std::vector<int32_t> Call::IntegerList(size_t index) const {
    return ArgumentAs<std::vector<int32_t>>(arguments_, index);
}

bool Call::ClickMouse(WindowId window, Point point, int32_t button, int32_t count) {
    InputTarget* target = agent_.Target(window);
    return target != nullptr && target->Click(point, button, count);
}

bool Call::TypeKeys(WindowId window, const std::string& keys, Point point, int32_t /*flags*/) {
    InputTarget* target = agent_.Target(window);
    return target != nullptr && target->Keys(keys, point);
}

Agent::Agent(bool accepts) : accepts_(accepts) {}

bool Agent::Initialize(int32_t mode) {
    initialized_ = accepts_ && mode == kAgentMode;
    return initialized_;
}

void Agent::Terminate() {
    initialized_ = false;
    // Drops the functions along with whatever their closures hold, and ends the pointers handed
    // out by Find. Registered windows stay.
    functions_.clear();
}

bool Agent::RegisterClassFunction(const std::string& className, const std::string& name,
                                  ClassFunction function, int32_t answerType,
                                  std::vector<int32_t> argumentTypes) {
    // An empty function is refused here because calling it in Invoke would throw.
    if (!initialized_ || !function ||
        !std::all_of(argumentTypes.begin(), argumentTypes.end(), KnownArgumentType)) {
        return false;
    }
    // emplace leaves an existing entry untouched, so the first registration under a class and name
    // wins and a second one answers false.
    return functions_
        .emplace(std::make_pair(className, name),
                 FunctionInfo{std::move(function), answerType, std::move(argumentTypes)})
        .second;
}

const FunctionInfo* Agent::Find(const std::string& className, const std::string& name) const {
    const auto it = functions_.find({className, name});
    return it == functions_.end() ? nullptr : &it->second;
}

Answer Agent::Invoke(const std::string& className, const std::string& name, WindowId window,
                     std::vector<Argument> arguments) {
    const FunctionInfo* info = Find(className, name);
    if (info == nullptr || arguments.size() != info->argumentTypes.size()) {
        return {};
    }
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (!Matches(arguments[i], info->argumentTypes[i])) {
            return {};
        }
    }
    // The arguments are moved only after every check has passed; the Call refers to this agent to
    // find input targets.
    Call call(*this, window, std::move(arguments));
    info->function(call);
    // Set after the function has run, so a function that returns no values still differs from a
    // failed lookup.
    call.Result().found = true;
    return call.Result();
}

// Registering a window again replaces its target. The target is not owned, so its adapter must
// unregister before it is destroyed.
void Agent::RegisterWindow(WindowId window, InputTarget* target) { windows_[window] = target; }

void Agent::UnregisterWindow(WindowId window) { windows_.erase(window); }

InputTarget* Agent::Target(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second;
}

std::vector<std::string> SplitKeys(const std::string& keys) {
    std::vector<std::string> out;
    for (size_t i = 0; i < keys.size();) {
        // In "ab<Down>" the bracket at 2 closes at 7, giving length 6 and the keys "a", "b" and
        // "<Down>". A '<' with no '>' after it counts as a single character.
        const size_t close = keys[i] == '<' ? keys.find('>', i) : std::string::npos;
        const size_t length = close == std::string::npos ? 1 : close - i + 1;
        out.push_back(keys.substr(i, length));
        i += length;
    }
    return out;
}

} // namespace tbx::automation
