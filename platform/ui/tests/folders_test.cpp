/*
 * Checks folder browsing with mount points in the role of drives: reading a mount table, keeping a
 * current folder for each mount point, and listing the subfolders of an opened folder.
 */
#include "temp_dir.h"
#include "ui/core/folders.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace tbxui;

TEST(Folders, MountPointsStandForDrives) {
    const char* table = "proc /proc proc rw 0 0\n"
                        "/dev/sda1 / ext4 rw 0 0\n"
                        "/dev/sdb1 /media/usb\\040disk vfat rw 0 0\n"
                        "broken\n"
                        "/dev/sda1 / ext4 rw 0 0\n"
                        "none relative tmpfs rw 0 0\n";
    // The octal escape \040 stands for a blank. The broken line, the repeated / and the path
    // without a leading slash are left out, and the order of the table is kept.
    EXPECT_EQ(parseMountPoints(table), (std::vector<std::string>{"/proc", "/", "/media/usb disk"}));
    EXPECT_FALSE(mountPoints().empty());

    DriveFolders drives({"/", "/media/usb disk"});
    EXPECT_EQ(drives.driveOf("/media/usb disk/results"), "/media/usb disk");
    // The match goes by whole folder names: diskette merely begins like the mount point, so the
    // path falls to /.
    EXPECT_EQ(drives.driveOf("/media/usb diskette"), "/");
    EXPECT_EQ(drives.driveOf("relative"), "");
    EXPECT_EQ(drives.currentFolder("/media/usb disk"), "/media/usb disk");
    drives.setCurrentFolder("/media/usb disk/results");
    // A folder is remembered under the mount point it lies on, so this sets the one for / and
    // leaves the other alone.
    drives.setCurrentFolder("/home/tester");
    EXPECT_EQ(drives.currentFolder("/media/usb disk"), "/media/usb disk/results");
    EXPECT_EQ(drives.currentFolder("/"), "/home/tester");
}

TEST(Folders, AFolderListShowsTheSubFoldersOfAReadableFolder) {
    uitest::TempDir dir;
    const std::string root = dir.file("");
    std::filesystem::create_directory(dir.file("results"));
    std::filesystem::create_directory(dir.file("configs"));
    std::ofstream(dir.file("notes.txt")) << "x";
    FolderList list;
    EXPECT_FALSE(list.open(dir.file("missing")));
    EXPECT_FALSE(list.open(dir.file("notes.txt")));
    // Neither failed open may leave a path behind.
    EXPECT_EQ(list.path(), "");
    ASSERT_TRUE(list.open(root));
    // The names come sorted, although results was created first, and the plain file is not listed.
    EXPECT_EQ(list.subfolders(), (std::vector<std::string>{"configs", "results"}));
    std::filesystem::create_directory(dir.file("new"));
    EXPECT_EQ(list.subfolders().size(), 2u); // until refreshed
    list.refresh();
    EXPECT_EQ(list.subfolders().size(), 3u);
}
