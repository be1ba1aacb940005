/*
 * Exercises replacing a file through a temporary written beside it, which takes the target's place
 * on commit and goes away when the writer is dropped. The tests compare the folder's whole listing
 * as well as the contents, so a leftover temporary shows as an extra name. Some drive
 * SafeFileWriter directly; others go through writeCaptureFile and exportCsv, which turn a refusal
 * into a box and the result 1. Kills and the file size limit are confined to child processes, so
 * the test program itself carries on.
 */
#include "safe_file.h"

#include "capture_file.h"
#include "exchange_formats.h"
#include "fresh_capture.h"
#include "scripted_boxes.h"
#include "temp_dir.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

const Bytes kOld = {'o', 'l', 'd'};
const Bytes kNew = {'n', 'e', 'w', '!'};

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order; sorting lets the tests compare whole listings and
    // index into them.
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    // Drops the file type bits and keeps the permissions with the setuid, setgid and sticky bits,
    // so the result compares directly with an octal mode.
    return info.st_mode & 07777;
}

bool writeWhole(const std::string& target, const Bytes& bytes,
                SafeFileWriter::ReadOnly readOnly = SafeFileWriter::ReadOnly::Refuse) {
    SafeFileWriter out(target, readOnly);
    // Stops at the first step that fails; the writer then leaves scope uncommitted and the target
    // keeps its old content.
    return out.isOpen() && out.write(bytes.data(), bytes.size()) && out.commit();
}

class SafeFileTest : public FreshCapture {
protected:
    TempDir dir;
};

TEST_F(SafeFileTest, TemporaryLiesBesideTheTargetUnderARecognisableName) {
    writeBytes(dir.file("keep.kta"), kOld);
    {
        SafeFileWriter out(dir.file("keep.kta"));
        ASSERT_TRUE(out.write(kNew.data(), kNew.size()));
        std::vector<std::string> names = entries(dir.path());
        // The target and its temporary. The leading dot sorts before 'k', so the temporary is
        // names[0].
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0].rfind(".keep.kta.scope-tmp-", 0), 0u) << names[0];
        EXPECT_EQ(readBytes(dir.file("keep.kta")), kOld);
        // Abandoned without commit: the target stays and the temporary goes.
    }
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"keep.kta"});
    EXPECT_EQ(readBytes(dir.file("keep.kta")), kOld);

    ASSERT_TRUE(writeWhole(dir.file("keep.kta"), kNew));
    EXPECT_EQ(readBytes(dir.file("keep.kta")), kNew);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"keep.kta"});
}

// A save killed midway leaves its temporary; the next save of the same target removes every one
// that no running save holds, and only those.
TEST_F(SafeFileTest, TemporariesOfKilledSavesGoWithTheNextSave) {
    const std::string target = dir.file("run.kta");
    writeBytes(target, kOld);
    // Not temporaries of this target: other names, another target's, a longer suffix.
    const std::vector<std::string> others = {".other.kta.scope-tmp-abcdef",
                                             ".run.kta.scope-tmp-abcdefg",
                                             "run.kta.scope-tmp-abcdef", ".run.kta.scope-tmp-"};
    for (const std::string& name : others) writeBytes(dir.file(name), kOld);
    auto temporaries = [&] {
        std::vector<std::string> names;
        // The prefix has 19 characters and the random suffix 6, which makes 25. The decoy ending
        // in "abcdefg" has 26 and the bare prefix 19, so neither is counted.
        for (const std::string& name : entries(dir.path()))
            if (name.rfind(".run.kta.scope-tmp-", 0) == 0 && name.size() == 25)
                names.push_back(name);
        return names;
    };

    for (int kill = 0; kill < 3; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SafeFileWriter out(target);
            out.write(kNew.data(), kNew.size());
            // Pushes the buffered bytes into the temporary before the kill. SIGKILL runs no
            // destructors, so the file stays behind as after a real crash.
            std::fflush(out.stream());
            ::raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(temporaries().size(), 1u) << "each save removed the one killed before it";
    }
    const std::vector<std::string> killed = temporaries();

    SafeFileWriter running(target);
    ASSERT_TRUE(running.write(kOld.data(), kOld.size()));
    const std::vector<std::string> own = temporaries();
    ASSERT_EQ(own.size(), 1u);
    // The count alone could not tell the killed save's leftover from the new temporary; the
    // differing names show that the old one was removed.
    EXPECT_NE(own, killed);

    // A second save of the same target completes while the first is still open.
    ASSERT_TRUE(writeWhole(target, kNew));
    EXPECT_EQ(readBytes(target), kNew);
    EXPECT_EQ(temporaries(), own) << "a running save's temporary stays";
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(dir.file(name))) << name;
    // The last commit wins: the earlier writer's kOld replaces the kNew that the other save put
    // there in the meantime.
    ASSERT_TRUE(running.commit());
    EXPECT_EQ(readBytes(target), kOld);
    EXPECT_TRUE(temporaries().empty());
}

// A file size limit makes the write fail part-way; by default that signal ends the process.
// The child checks everything itself and reports through its exit status.
TEST_F(SafeFileTest, WriteOverTheFileSizeLimitFailsCleanly) {
    writeBytes(dir.file("keep.kta"), kOld);
    // Enough samples for the written capture to outgrow the 4096 bytes allowed below.
    for (std::uint32_t i = 0; i < 100000; ++i) theSampleBuffer.setSample(i, i);
    auto writeOverLimit = [&] {
        ScriptedBoxes boxes;
        // Sets both the soft and the hard limit. It holds for the whole process, which is why this
        // runs in the child of the exit test.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int result = writeCaptureFile(dir.file("keep.kta"), 1);
        bool intact = readBytes(dir.file("keep.kta")) == kOld;
        bool clean = entries(dir.path()) == std::vector<std::string>{"keep.kta"};
        bool told = boxes.texts() == std::vector<std::string>{"Error write file"};
        // Status 0 needs all four checks to hold; 3 stands for any of them failing. The lambda has
        // to exit, since returning would fail the exit test.
        std::exit(result == 1 && intact && clean && told ? 0 : 3);
    };
    // A child ended by the size limit signal would not count as having exited, so this also shows
    // that the signal was kept from killing it.
    EXPECT_EXIT(writeOverLimit(), testing::ExitedWithCode(0), "");
}

TEST_F(SafeFileTest, ReplacedFileKeepsItsModeAndNewFilesFollowTheUmask) {
    writeBytes(dir.file("a.raw"), kOld);
    ::chmod(dir.file("a.raw").c_str(), 0640);
    ASSERT_TRUE(writeWhole(dir.file("a.raw"), kNew));
    EXPECT_EQ(modeOf(dir.file("a.raw")), 0640u);

    // With mask 027 a new file asked for with 0666 ends up as 0640, the value expected below. The
    // mask belongs to the whole process, so it is put back before the assertion, which may leave
    // the test early.
    mode_t mask = ::umask(027);
    bool written = writeWhole(dir.file("fresh.raw"), kNew);
    ::umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(dir.file("fresh.raw")), 0640u);
}

// Refused by its mode bits, not only by access(2): root may write anything, yet a file that
// nobody may write is still not replaced, so this holds for every user.
TEST_F(SafeFileTest, ReadOnlyTargetIsRefusedUnlessTheCallerMakesItWritable) {
    writeBytes(dir.file("ro.kta"), kOld);
    ::chmod(dir.file("ro.kta").c_str(), 0444);
    {
        SafeFileWriter out(dir.file("ro.kta"));
        EXPECT_FALSE(out.isOpen());
    }
    ScriptedBoxes boxes;
    theSampleBuffer.setSample(0, 1);
    EXPECT_EQ(writeCaptureFile(dir.file("ro.kta"), 1), 1);
    writeBytes(dir.file("ro.csv"), kOld);
    ::chmod(dir.file("ro.csv").c_str(), 0444);
    EXPECT_EQ(exportCsv(dir.file("ro.csv")), 1);
    // One box from the capture writer and one from the CSV export, both raised at opening.
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Error open file", "Error open file"}));
    EXPECT_EQ(readBytes(dir.file("ro.kta")), kOld);
    EXPECT_EQ(readBytes(dir.file("ro.csv")), kOld);
    EXPECT_EQ(modeOf(dir.file("ro.kta")), 0444u);
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"ro.csv", "ro.kta"}));

    ASSERT_TRUE(writeWhole(dir.file("ro.kta"), kNew, SafeFileWriter::ReadOnly::MakeWritable));
    EXPECT_EQ(readBytes(dir.file("ro.kta")), kNew);
    // The owner's write bit is added to 0444 and stays on the replaced file, giving 0644.
    EXPECT_EQ(modeOf(dir.file("ro.kta")), 0644u);
}

TEST_F(SafeFileTest, SymbolicLinksAreFollowedEvenWhenDangling) {
    writeBytes(dir.file("real.kta"), kOld);
    ::chmod(dir.file("real.kta").c_str(), 0604);
    fs::create_symlink("real.kta", dir.file("link.kta"));
    ASSERT_TRUE(writeWhole(dir.file("link.kta"), kNew));
    EXPECT_TRUE(fs::is_symlink(dir.file("link.kta")));
    EXPECT_EQ(readBytes(dir.file("real.kta")), kNew);
    // The mode comes from the file behind the link, not from the link.
    EXPECT_EQ(modeOf(dir.file("real.kta")), 0604u);

    // A relative link is read from the link's own folder; its file is created there.
    fs::create_directory(dir.file("sub"));
    // From sub the link leads to made.kta in the parent folder; read from the working directory it
    // would lead elsewhere.
    fs::create_symlink("../made.kta", dir.file("sub/dangling.kta"));
    ASSERT_TRUE(writeWhole(dir.file("sub/dangling.kta"), kNew));
    EXPECT_TRUE(fs::is_symlink(dir.file("sub/dangling.kta")));
    EXPECT_EQ(readBytes(dir.file("made.kta")), kNew);
    EXPECT_EQ(entries(dir.file("sub")), std::vector<std::string>{"dangling.kta"});

    // A loop cannot be resolved and is not replaced.
    fs::create_symlink("loop2", dir.file("loop1"));
    fs::create_symlink("loop1", dir.file("loop2"));
    EXPECT_FALSE(writeWhole(dir.file("loop1"), kNew));
    EXPECT_TRUE(fs::is_symlink(dir.file("loop1")));
}

TEST_F(SafeFileTest, AnythingButARegularFileIsNotReplaced) {
    fs::create_directory(dir.file("folder.kta"));
    ScriptedBoxes boxes;
    EXPECT_EQ(writeCaptureFile(dir.file("folder.kta"), 1), 1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Error open file"});
    EXPECT_TRUE(fs::is_directory(dir.file("folder.kta")));
    // The refusal comes before any temporary is left in the folder.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"folder.kta"});
}

} // namespace
