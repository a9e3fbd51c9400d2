#pragma once

namespace fixture {
class FakeDevice;
}

// The demo's film library for the poster wall: a few hundred films and
// series with posters and backdrops drawn here, watching records,
// favourites and two scrape sources, one of them still scanning at start.
void seedDemoFilms(fixture::FakeDevice &device);
