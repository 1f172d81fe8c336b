#include "cardsvc/brannock.h"
#include "cardsvc/cardsvc.h"
#include "cardsvc/host.h"
#include "temp_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

// Echoes an assembled payload back reversed, in segments; type 0xEEEE answers the error.
int EchoCallback(void*, ipc_env_t* env, ipc_reply_t* reply) {
    if (env->hdr->type == 0xEEEE) {
        process_error_resp(env, reply);
        return 0;
    }
    if (env->test_flag == FRAGS_DATA_FLAG)
        return send_multi_seg_output_data(env, reply, 0) == 0;
    int r = load_multi_seg_input(env, 0);
    if (r == 1)
        return 1;
    std::uint32_t len = get_multi_seg_input_data_length(0);
    std::vector<std::uint8_t> in(get_multi_seg_input_data_buffer(0),
                                 get_multi_seg_input_data_buffer(0) + len);
    release_multi_seg_input_buffer(0);
    init_multi_seg_output(len, env->hdr->type, 0);
    std::uint8_t* out = get_multi_seg_output_data_buffer(0);
    for (std::uint32_t i = 0; i < len; ++i)
        out[i] = in[len - 1 - i];
    return send_multi_seg_output_data(env, reply, 0) == 0;
}

} // namespace

TEST(CardChannel, SegmentedRequestAndAnswerCrossTheSocket) {
    TempRoot root;
    ASSERT_TRUE(cardsvc::PrepareCardRoot(root.Path(), {}));
    cardsvc::HostChannel host(cardsvc::DefaultChannelPath(root.Path()));
    ASSERT_TRUE(host.Listening());
    cardsvc::UseCardRoot(root.Path());
    init_multi_seg(1);

    ipc_handle_t* h = nullptr;
    ASSERT_EQ(0, ipc_create(1, EchoCallback, 0x11111111, 0, 2048, 5000, &h));
    ASSERT_TRUE(host.Accept(std::chrono::seconds(5)));
    int loopResult = -5;
    std::thread loop([&] { loopResult = ipc_msg_process(h); });

    std::vector<std::uint8_t> payload(3000);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i * 7);
    auto answer = host.Transact(0xC243, 0, payload);
    ASSERT_TRUE(answer.delivered);
    EXPECT_FALSE(answer.error);
    EXPECT_EQ(3u, answer.segments);
    ASSERT_EQ(payload.size(), answer.payload.size());
    EXPECT_EQ(payload.front(), answer.payload.back());
    EXPECT_EQ(payload.back(), answer.payload.front());

    auto refused = host.Transact(0xEEEE, 0, {});
    EXPECT_TRUE(refused.delivered);
    EXPECT_TRUE(refused.error);

    host.Close(); // the host going away ends the message loop normally
    loop.join();
    EXPECT_EQ(0, loopResult);
    EXPECT_EQ(0, ipc_destroy(h));
    term_multi_seg();
    cardsvc::UseCardRoot("");
}

TEST(CardChannel, DestroyStopsARunningLoop) {
    TempRoot root;
    ASSERT_TRUE(cardsvc::PrepareCardRoot(root.Path(), {}));
    cardsvc::HostChannel host(cardsvc::DefaultChannelPath(root.Path()));
    cardsvc::UseCardRoot(root.Path());
    ipc_handle_t* h = nullptr;
    ASSERT_EQ(0, ipc_create(1, EchoCallback, 0x11111111, 0, 2048, 5000, &h));
    ASSERT_TRUE(host.Accept(std::chrono::seconds(5)));
    std::thread loop([&] { ipc_msg_process(h); });
    // ipc_destroy waits for the loop to leave before it frees the handle.
    while (true) {
        auto answer = host.Transact(0x1, 0, {}); // proves the loop runs
        if (answer.delivered)
            break;
    }
    std::thread stopper([&] { EXPECT_EQ(0, ipc_destroy(h)); });
    loop.join();
    stopper.join();
    cardsvc::UseCardRoot("");
}

TEST(CardChannel, CreateFailsWithoutHost) {
    TempRoot root;
    cardsvc::UseCardRoot(root.Path());
    ipc_handle_t* h = nullptr;
    EXPECT_NE(0, ipc_create(1, EchoCallback, 0x11111111, 0, 2048, 50, &h));
    cardsvc::UseCardRoot("");
}
