#include "ui/qt/application.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace tbxui::qt;

TEST(QtEventPump, PendingWorkRunsWhenPumpedOnTheUiThreadOnly) {
    QtEventPump pump;
    QObject receiver;
    int ran = 0;
    QMetaObject::invokeMethod(
        &receiver, [&] { ++ran; }, Qt::QueuedConnection);

    bool workerPumped = true;
    std::thread worker([&] { workerPumped = pump.pumpOne(); });
    worker.join();
    EXPECT_FALSE(workerPumped); // a worker runs none of the UI thread's events
    EXPECT_EQ(ran, 0);

    EXPECT_TRUE(pump.pumpOne());
    EXPECT_EQ(ran, 1);

    QMetaObject::invokeMethod(
        &receiver, [&] { ++ran; }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &receiver, [&] { ++ran; }, Qt::QueuedConnection);
    pump.processEvents();
    EXPECT_EQ(ran, 3);
}
