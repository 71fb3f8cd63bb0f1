// Where the plugin finds its library and keeps its store.
//
// The library: libdistance.so.1 beside the plugin's own file (the build
// tree puts both in one folder), else in the library folder of the
// installation the plugin belongs to (PREFIX/LIBDIR/weechat/plugins ->
// PREFIX/LIBDIR), else the bare name for the dynamic loader's search
// (DistanceLibrary::PathFor).
//
// The store: the folder the setting plugins.var.distline.store names, or
// ${weechat_data_dir}/distline, made absolute; host/core's NameStoreFolder
// creates it and names it to the library. The plugin never changes
// WeeChat's current directory.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace distline::weechat {

// The path of libdistance to load.
std::string LibraryPath();

// `setting` ("" for the default) as an absolute folder: a leading "~" is
// the home folder, a relative path is taken below `dataDir`.
// Example: StoreFolder("", "/home/gm/.local/share/weechat")
//          -> "/home/gm/.local/share/weechat/distline"
std::filesystem::path StoreFolder(std::string_view setting, const std::filesystem::path& dataDir);

}  // namespace distline::weechat
