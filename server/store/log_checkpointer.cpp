#include "server/store/log_checkpointer.h"

#include <exception>
#include <iostream>

namespace server {

LogCheckpointer::LogCheckpointer(Database db, int pass_frames, int restart_frames)
    : db_(std::move(db)), pass_frames_(pass_frames), restart_frames_(restart_frames),
      synchronous_(static_cast<int>(db_.integer_pragma("PRAGMA synchronous"))) {
    thread_ = std::thread([this] { run(); });
}

LogCheckpointer::~LogCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void LogCheckpointer::committed(int frames) {
    if (frames < passed_frames_) {
        passed_frames_ = 0; // the log began again
    }
    if (passing_ || frames < passed_frames_ + pass_frames_) {
        return;
    }
    passing_ = true;
    passed_frames_ = frames;
    pass_done_ = false;
    {
        std::lock_guard lock(mutex_);
        due_ = true;
    }
    wake_.notify_one();
}

bool LogCheckpointer::finish_due(int frames) {
    if (!passing_ || !pass_done_.load()) {
        return false;
    }
    passing_ = false;
    return frames >= restart_frames_;
}

void LogCheckpointer::run() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || due_; });
            if (stopping_) {
                return;
            }
            due_ = false;
        }
        ++passes_;
        try {
            db_.checkpoint_passive();
        } catch (const std::exception& e) {
            // The log only grows meanwhile; the next pass tries again.
            std::cerr << "voxelhammer-server: checkpoint failed: " << e.what() << '\n';
        }
        pass_done_ = true;
    }
}

} // namespace server
