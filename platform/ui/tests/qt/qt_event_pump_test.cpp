#include "ui/qt/application.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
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

TEST(QtEventPump, AWaitLetsEventsRunAndSleepsBetweenThem) {
    QtEventPump pump;
    QObject receiver;
    int ran = 0;
    QMetaObject::invokeMethod(
        &receiver, [&] { ++ran; }, Qt::QueuedConnection);
    QTimer::singleShot(10, &receiver, [&] { ++ran; });
    int sleeps = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &receiver, [&] { ++sleeps; });
    const auto start = std::chrono::steady_clock::now();
    pump.waitPumping(40);
    // The wait counts whole milliseconds, so it may end within the last one.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(39));
    EXPECT_EQ(ran, 2);    // posted work and timers run during the wait
    EXPECT_GT(sleeps, 0); // and between them the wait sleeps instead of spinning
}
