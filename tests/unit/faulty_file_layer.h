// A wrapper around any file layer (the real Windows one included) that makes its n-th operation
// fail, for tests that try every n = 1, 2, ... until the whole work runs without meeting it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/kdw_error.h"
#include "files/file_layer.h"

namespace kdw::test {

// A process that dies in the middle of its work: not an EKDWError, so no clean-up runs either.
struct SimulatedCrash {};

class FaultyFileLayer : public FileLayer {
public:
    enum class Fault {
        Failure,     // the operation raises EKDWError and changes nothing; later ones succeed
        ShortWrite,  // a write takes only half of its bytes (no error); other operations pass
        Crash,       // the process stops before the operation; every later one stops too
        TornWrite,   // a write stops halfway and the process with it; other operations as Crash
    };

    FaultyFileLayer(FileLayer& inner, Fault fault) : inner_(inner), fault_(fault) {}

    // Counts operations from here on and makes the n-th fail (n from 1).
    void FailAt(int n) {
        failAt_ = n;
        count_ = 0;
        tripped_ = false;
    }
    // Whether the fault fired; and whether the work got as far as the n-th operation at all.
    bool Tripped() const { return tripped_; }
    bool Reached() const { return failAt_ > 0 && count_ >= failAt_; }

    bool Exists(const std::string& path) override {
        alive();
        return inner_.Exists(path);
    }
    std::optional<std::vector<uint8_t>> Read(const std::string& path) override {
        step("read " + path);
        return inner_.Read(path);
    }
    std::unique_ptr<Writer> Create(const std::string& path) override {
        step("open " + path);
        return std::make_unique<FaultyWriter>(*this, inner_.Create(path), path);
    }
    void Replace(const std::string& from, const std::string& to) override {
        step("replace " + to);
        inner_.Replace(from, to);
    }
    void Rename(const std::string& from, const std::string& to) override {
        step("rename " + from);
        inner_.Rename(from, to);
    }
    void Remove(const std::string& path) override {
        step("delete " + path);
        inner_.Remove(path);
    }
    void MakeDirectory(const std::string& path) override {
        step("create folder " + path);
        inner_.MakeDirectory(path);
    }
    std::unique_ptr<Lock> LockFile(const std::string& path) override {
        step("lock " + path);
        return inner_.LockFile(path);
    }

private:
    class FaultyWriter : public Writer {
    public:
        FaultyWriter(FaultyFileLayer& owner, std::unique_ptr<Writer> inner, std::string path)
            : owner_(owner), inner_(std::move(inner)), path_(std::move(path)) {}
        size_t Write(const uint8_t* data, size_t size) override {
            const Action action = owner_.step("write " + path_, true);
            if (action == Action::ShortWrite) return inner_->Write(data, size > 1 ? size / 2 : size);
            if (action == Action::TornWrite) {
                inner_->Write(data, size / 2);
                throw SimulatedCrash{};
            }
            return inner_->Write(data, size);
        }
        void Flush() override {
            owner_.step("flush " + path_);
            inner_->Flush();
        }
        void Close() override {
            owner_.step("close " + path_);
            inner_->Close();
        }

    private:
        FaultyFileLayer& owner_;
        std::unique_ptr<Writer> inner_;
        std::string path_;
    };

    void alive() const {
        if (dead_) throw SimulatedCrash{};
    }

    // What a write does at its step; every other operation just runs when its step returns.
    enum class Action { Run, ShortWrite, TornWrite };

    // Counts one operation. Raises for a failure or a crash at this one.
    Action step(const std::string& what, bool isWrite = false) {
        alive();
        if (failAt_ <= 0 || ++count_ != failAt_) return Action::Run;
        switch (fault_) {
            case Fault::Failure:
                tripped_ = true;
                throw EKDWError("simulated failure: cannot " + what);
            case Fault::ShortWrite:
                if (!isWrite) return Action::Run;
                tripped_ = true;
                return Action::ShortWrite;
            case Fault::Crash:
            case Fault::TornWrite:
                tripped_ = true;
                dead_ = true;
                if (fault_ == Fault::TornWrite && isWrite) return Action::TornWrite;
                throw SimulatedCrash{};
        }
        return Action::Run;
    }

    FileLayer& inner_;
    Fault fault_;
    int failAt_ = 0;
    int count_ = 0;
    bool tripped_ = false;
    bool dead_ = false;
};

}  // namespace kdw::test
