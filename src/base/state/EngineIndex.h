#pragma once

// The five engines, in the order of their rows everywhere.
enum EngineIndex { AltaVista = 0, Excite = 1, Infoseek = 2, Lycos = 3, Magellan = 4, EngineCount = 5 };
