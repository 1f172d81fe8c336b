#include "kit/error_recorder.h"

#include "core/flow_errors.h"

namespace flowkit {

namespace {
ErrorRecorder* gActive = nullptr;
} // namespace

ErrorRecorder::ErrorRecorder(int32_t answer)
    : answer_(answer), previous_(RillwayApi::ErrorCallback()),
      previousAskAlways_(RillwayApi::AskAlways()),
      previousApiFlag_(RillwayApi::ApiReadyFlag().load()), outer_(gActive) {
    gActive = this;
    RillwayApi::SetErrorCallback(&ErrorRecorder::Callback);
    RillwayApi::SetAskAlways(true);
}

ErrorRecorder::~ErrorRecorder() {
    gActive = outer_;
    RillwayApi::SetErrorCallback(previous_);
    RillwayApi::SetAskAlways(previousAskAlways_);
    // A stop request an abort answer left behind must not reach the next test.
    RillwayApi::ApiReadyFlag().store(previousApiFlag_);
}

void ErrorRecorder::AnswerNext(std::vector<int32_t> answers) {
    nextAnswers_.insert(nextAnswers_.end(), answers.begin(), answers.end());
}

std::vector<std::string> ErrorRecorder::Texts() const {
    std::vector<std::string> texts;
    for (const auto& error : errors_) {
        texts.push_back(error.text);
    }
    return texts;
}

int32_t ErrorRecorder::Callback(FlowErrorRecord* record) {
    ErrorRecorder& self = *gActive;
    self.errors_.push_back({record->code, record->severity, record->text});
    if (!self.nextAnswers_.empty()) {
        const int32_t answer = self.nextAnswers_.front();
        self.nextAnswers_.pop_front();
        return answer;
    }
    return self.answer_;
}

} // namespace flowkit
