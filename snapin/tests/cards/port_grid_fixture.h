// The Cards grid on a snap-in object with a port list of the test's own.
#pragma once

#include "cards/port_grid.h"
#include "core/port_data.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace wickmere_test {

class PortGridTest : public RecordsTest {
protected:
    static constexpr int32_t kController = 4; // names ports by slot and port
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
    }
    void TearDown() override {
        grid_.reset();
        RecordsTest::TearDown();
    }
    wickmere::CPortData& Port(int32_t model, int32_t slot = 0, int32_t port = -1) {
        const int32_t n = int32_t(Object().GetSetup().Ports().entries.size());
        wickmere::CPortData& data =
            AddPort({model, 0, slot, port < 0 ? n : port, {10, 0, uint8_t(n), 2}});
        Object().GetSetup().Ports().state.push_back(1);
        vantas_.back()->nController = kController;
        std::strcpy(vantas_.back()->szModelName, "Lab"); // the name leads with the card model text
        vantas_.back()->nPortIndex = n;
        return data;
    }
    wickmere::CPortGrid& Grid() {
        grid_ = std::make_unique<wickmere::CPortGrid>(Object().Context(), flags_);
        grid_->OnGridInitialUpdate();
        return *grid_;
    }
    bool Enabled(int32_t r, int32_t c) const { return grid_->IsCellEnabled(r, c); }
    std::string Cell(int32_t r, int32_t c) const { return grid_->value(r, c); }
    // Types the text into the cell and ends the edit; false when the cell refused it.
    bool Enter(int32_t r, int32_t c, const std::string& text) {
        EXPECT_TRUE(grid_->setCurrentCell(r, c));
        EXPECT_TRUE(grid_->startEdit());
        grid_->editorTyped(text);
        return grid_->endEdit();
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : host_.boxes) {
            texts.push_back(box.first);
        }
        return texts;
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    wickmere::CardPageFlags flags_;
    std::unique_ptr<wickmere::CPortGrid> grid_;
};

} // namespace wickmere_test
