// Catches every error the engine raises while it lives: takes the error callback, records each
// error and gives a scripted answer (ignore unless told otherwise); the previous callback, the
// ask-always setting and the API-ready flag (which an abort answer sets) come back when it goes.
#pragma once

#include "flowengine/flow_status_records.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace flowkit {

struct RaisedError {
    int32_t code = 0;
    int32_t severity = 0;
    std::string text;
};

class ErrorRecorder {
public:
    static constexpr int32_t kIgnore = 1;
    static constexpr int32_t kRetry = -1;
    static constexpr int32_t kAbort = -2;

    explicit ErrorRecorder(int32_t answer = kIgnore);
    ~ErrorRecorder();
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    // The answer to every error from now on.
    void AnswerAll(int32_t answer) { answer_ = answer; }
    // Answers for the next errors, in order, before the standing answer applies again.
    void AnswerNext(std::vector<int32_t> answers);

    const std::vector<RaisedError>& Errors() const { return errors_; }
    std::vector<std::string> Texts() const;
    void Clear() { errors_.clear(); }

private:
    static int32_t Callback(FlowErrorRecord* record);

    int32_t answer_;
    std::deque<int32_t> nextAnswers_;
    std::vector<RaisedError> errors_;
    FlowErrorCallback previous_;
    bool previousAskAlways_;
    uint8_t previousApiFlag_;
    ErrorRecorder* outer_;
};

} // namespace flowkit
