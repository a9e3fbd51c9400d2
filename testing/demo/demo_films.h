#pragma once

#include <QString>

namespace fixture {
class FakeDevice;
}

// The demo's film library for the poster wall: a few hundred films and
// series with posters and backdrops drawn here, watching records,
// favourites and two scrape sources, one of them still scanning at start.
// The films' files go into `owner`'s space, so that they play.
void seedDemoFilms(fixture::FakeDevice &device, const QString &owner);
