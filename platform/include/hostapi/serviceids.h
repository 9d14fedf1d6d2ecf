#pragma once

// Ids of the host's named services and of the component.

inline constexpr char kEntGlimmerixComponentId[] = "com.zq.entglimmerix";

inline constexpr char kChannelServiceId[] = "com.zq.channelservice";
inline constexpr char kCommonServiceId[] = "com.zq.commonservice";
inline constexpr char kImGroupServiceId[] = "com.zq.imgroupservice";
inline constexpr char kCommonComponentLevelServiceId[] = "com.zq.commoncomponentlevelservice";
inline constexpr char kMainFrameServiceId[] = "com.zq.mainframeservice";
// Created anew by every createService call (one object per backend connection).
inline constexpr char kServiceConnectionServiceId[] = "com.zq.serviceconnection";
