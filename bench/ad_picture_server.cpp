// The server of the ad-picture memory figure of bench/run_bench.sh: serves on 127.0.0.1 a
// configuration whose button and interstitial ads show one picture, for two pictures, and
// prints the two configuration addresses, then serves until its standard input closes.
//
//   /small.json   the ads' picture is a 90 x 90 PNG
//   /huge.json    the ads' picture is a real 16000 x 16000 PNG (about 1 MB, 1 GB decoded)
#include <cstdio>
#include <iostream>
#include <string>

#include "tests/support/HostilePictures.h"
#include "tests/support/TestHttpServer.h"

int main() {
    testsupport::TestHttpServer server;
    if (!server.isRunning()) return 1;
    for (const auto& [name, picture] : {std::pair<std::string, std::string>{"small", testsupport::smallPng(90, 90)},
                                        {"huge", testsupport::bigPng(16000, 16000)}}) {
        const std::string url = server.url("/" + name + ".png");
        server.addBody("/" + name + ".png", picture);
        server.addBody("/" + name + ".json", R"({"qb_btn_ad":{"is_ad_enable":true,"ad_list":[{"nor_ad_url":")" + url +
                                                 R"(","dow_ad_url":")" + url +
                                                 R"("}]},"qb_insterstitial_ad":{"is_ad_enable":true,"ad_list":[)"
                                                 R"({"ad_img_url":")" +
                                                 url + R"("}]}})");
        std::printf("%s\n", server.url("/" + name + ".json").c_str());
    }
    std::fflush(stdout);
    std::string ignored;
    while (std::getline(std::cin, ignored)) {}
    return 0;
}
