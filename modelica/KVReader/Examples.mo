within KVReader;
package Examples "Control loops that take all their parameters from files"
  extends Modelica.Icons.ExamplesPackage;

  model HeatingLoopJSON "Room temperature control, parameters from a JSON file"
    extends Modelica.Icons.Example;

    parameter String fileName = Modelica.Utilities.Files.loadResource(
      "modelica://KVReader/Resources/Examples/heating_loop.json") "JSON parameter file"
      annotation (Dialog(loadSelector(filter="JSON files (*.json)",
        caption="Open JSON parameter file")));
    parameter KVReader.JSONFile file = KVReader.JSONFile(fileName) "The parameter file";

    parameter String roomName = KVReader.JSON.getString(file, "name") "Name of the room";
    parameter Modelica.Units.NonSI.Temperature_degC ambient =
      KVReader.JSON.getReal(file, "ambient") "Outside temperature";
    parameter Modelica.Units.NonSI.Temperature_degC setpointOffset =
      KVReader.JSON.getReal(file, "setpoint.offset") "Set point before the step";
    parameter Modelica.Units.SI.TemperatureDifference setpointStep =
      KVReader.JSON.getReal(file, "setpoint.step") "Height of the set point step";
    parameter Modelica.Units.SI.Time setpointTime =
      KVReader.JSON.getReal(file, "setpoint.time") "Time of the set point step";
    parameter String controllerName = KVReader.JSON.getString(file, "controller.name")
      "Name of the controller";
    parameter Real controllerGain = KVReader.JSON.getReal(file, "controller.gain")
      "Valve opening per kelvin of control error";
    parameter Modelica.Units.SI.Time integralTime =
      KVReader.JSON.getReal(file, "controller.integral_time") "Integral time of the controller";
    parameter Real valveMin = KVReader.JSON.getReal(file, "controller.limits.min")
      "Smallest valve opening";
    parameter Real valveMax = KVReader.JSON.getReal(file, "controller.limits.max")
      "Largest valve opening";
    parameter Real roomGain = KVReader.JSON.getReal(file, "room.gain")
      "Temperature rise above ambient in kelvin with the valve fully open";
    parameter Modelica.Units.SI.Time roomTime = KVReader.JSON.getReal(file, "room.time_constant")
      "Time constant of the room";
    constant Integer maxSensorStages = 4 "Most first-order stages of the sensor the model takes";
    parameter Integer sensorStages(min=1, max=maxSensorStages) = KVReader.JSON.getInteger(file,
      "sensor.stages") "Number of first-order stages of the sensor in use";
    parameter Modelica.Units.SI.Time sensorTime =
      KVReader.JSON.getReal(file, "sensor.time_constant") "Time constant of one sensor stage";

    Modelica.Blocks.Sources.Step setpoint(
      offset=setpointOffset,
      height=setpointStep,
      startTime=setpointTime) "Room temperature set point"
      annotation (Placement(transformation(extent={{-100,-10},{-80,10}})));
    Modelica.Blocks.Math.Feedback controlError "Set point minus measured temperature"
      annotation (Placement(transformation(extent={{-70,-10},{-50,10}})));
    Modelica.Blocks.Continuous.PI controller(k=controllerGain, T=integralTime)
      "Valve opening from the control error"
      annotation (Placement(transformation(extent={{-40,-10},{-20,10}})));
    Modelica.Blocks.Nonlinear.Limiter valve(uMax=valveMax, uMin=valveMin)
      "Valve opening within its limits"
      annotation (Placement(transformation(extent={{-10,-10},{10,10}})));
    Modelica.Blocks.Continuous.FirstOrder heating(
      k=roomGain,
      T=roomTime,
      initType=Modelica.Blocks.Types.Init.InitialOutput,
      y_start=0) "Temperature rise of the room above ambient"
      annotation (Placement(transformation(extent={{20,-10},{40,10}})));
    Modelica.Blocks.Sources.Constant outside(k=ambient) "Outside temperature"
      annotation (Placement(transformation(extent={{20,-40},{40,-20}})));
    Modelica.Blocks.Math.Add room "Room temperature"
      annotation (Placement(transformation(extent={{60,-10},{80,10}})));
    Modelica.Blocks.Continuous.FirstOrder sensor[maxSensorStages](
      each k=1,
      each T=sensorTime,
      each initType=Modelica.Blocks.Types.Init.InitialOutput,
      each y_start=ambient) "Temperature sensor, a chain of first-order stages"
      annotation (Placement(transformation(extent={{80,-70},{60,-50}})));

  initial equation
    assert(sensorStages >= 1 and sensorStages <= maxSensorStages, "sensor.stages is "
      + String(sensorStages) + ", the model takes 1 to " + String(maxSensorStages));

  equation
    connect(setpoint.y, controlError.u1);
    connect(controlError.y, controller.u);
    connect(controller.y, valve.u);
    connect(valve.y, heating.u);
    connect(heating.y, room.u1);
    connect(outside.y, room.u2);
    connect(room.y, sensor[1].u);
    for i in 1:maxSensorStages - 1 loop
      connect(sensor[i].y, sensor[i + 1].u);
    end for;
    // the output of the last stage in use; the stages after it run on unread
    controlError.u2 = sensor[sensorStages].y;

  algorithm
    when terminal() then
      Modelica.Utilities.Streams.print(roomName + ", " + controllerName + ": "
        + String(room.y, significantDigits=4) + " degC at the end");
    end when;

    annotation (
      experiment(StopTime=7200, Interval=5),
      Documentation(info="<html>
<p>
A room heated through a valve, with a PI controller that follows a step of the temperature set
point. Every parameter comes from
<code>modelica://KVReader/Resources/Examples/heating_loop.json</code>: the names of the room and
the controller, the set point (<code>setpoint.offset</code>, <code>setpoint.step</code>,
<code>setpoint.time</code>), the controller's gain and integral time, the valve limits
(<code>controller.limits.min</code> and <code>max</code>), the room and the sensor.
</p>
<p>
The number of sensor stages, <code>sensor.stages</code>, shows the way of sizing that works in
every tool, also in one that does not read files while it translates a model: the model is
built for at most <code>maxSensorStages</code> stages, a constant of the model, and reads how
many of them the file uses as an ordinary parameter. The controller takes the output of the
last stage in use, <code>sensor[sensorStages].y</code>, and an <code>assert</code> at the
initialisation stops the simulation with a plain message when the file asks for more stages
than the model has. No value needs <code>annotation(Evaluate=true)</code>, so every change in
the file takes effect at the next simulation, without a new translation (see
<a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size arrays</a>). At the end of the simulation the model prints the names read from the
file with the final room temperature.
</p>
</html>"));
  end HeatingLoopJSON;

  model ConveyorDriveINI "Conveyor speed control, parameters from an INI file"
    extends Modelica.Icons.Example;

    parameter String fileName = Modelica.Utilities.Files.loadResource(
      "modelica://KVReader/Resources/Examples/conveyor_drive.ini") "INI parameter file"
      annotation (Dialog(loadSelector(filter="INI files (*.ini);;All files (*)",
        caption="Open INI parameter file")));
    parameter KVReader.INIFile file = KVReader.INIFile(fileName) "The parameter file";

    parameter String lineName = KVReader.INI.getString(file, "name")
      "Name of the conveyor line, before the first section";
    parameter Real speed = KVReader.INI.getReal(file, "speed", "setpoint")
      "Belt speed to reach in m/s";
    parameter Modelica.Units.SI.Time rampTime = KVReader.INI.getReal(file, "ramp_time", "setpoint")
      "Duration of the speed ramp";
    parameter Modelica.Units.SI.Time rampStart =
      KVReader.INI.getReal(file, "start_time", "setpoint") "Start of the speed ramp";
    parameter String controllerName = KVReader.INI.getString(file, "name", "controller")
      "Name of the controller";
    parameter Real controllerGain = KVReader.INI.getReal(file, "gain", "controller")
      "Torque in N.m per m/s of speed error";
    parameter Modelica.Units.SI.Time integralTime =
      KVReader.INI.getReal(file, "integral_time", "controller") "Integral time of the controller";
    parameter Real torqueMax = KVReader.INI.getReal(file, "torque_max", "controller")
      "Largest drive torque in N.m";
    parameter Real torqueMin = KVReader.INI.getReal(file, "torque_min", "controller")
      "Smallest drive torque in N.m";
    parameter Real inertia = KVReader.INI.getReal(file, "inertia", "belt")
      "Inertia of belt and load seen by the drive shaft in kg.m2";
    parameter Real friction = KVReader.INI.getReal(file, "friction", "belt")
      "Viscous friction at the drive shaft in N.m.s/rad";
    parameter Real radius = KVReader.INI.getReal(file, "radius", "belt")
      "Radius of the drive pulley in m";
    constant Integer maxSensorStages = 4 "Most first-order stages of the sensor the model takes";
    parameter Integer sensorStages(min=1, max=maxSensorStages) = KVReader.INI.getInteger(file,
      "stages", "sensor") "Number of first-order stages of the sensor in use";
    parameter Modelica.Units.SI.Time sensorTime =
      KVReader.INI.getReal(file, "time_constant", "sensor") "Time constant of one sensor stage";

    Modelica.Blocks.Sources.Ramp setpoint(
      height=speed,
      duration=rampTime,
      startTime=rampStart) "Belt speed set point"
      annotation (Placement(transformation(extent={{-100,-10},{-80,10}})));
    Modelica.Blocks.Math.Feedback controlError "Set point minus measured speed"
      annotation (Placement(transformation(extent={{-70,-10},{-50,10}})));
    Modelica.Blocks.Continuous.PI controller(k=controllerGain, T=integralTime)
      "Drive torque from the speed error"
      annotation (Placement(transformation(extent={{-40,-10},{-20,10}})));
    Modelica.Blocks.Nonlinear.Limiter torque(uMax=torqueMax, uMin=torqueMin)
      "Drive torque within the motor's limits"
      annotation (Placement(transformation(extent={{-10,-10},{10,10}})));
    Modelica.Blocks.Continuous.FirstOrder shaft(
      k=1/friction,
      T=inertia/friction,
      initType=Modelica.Blocks.Types.Init.InitialOutput,
      y_start=0) "Angular speed of the drive shaft"
      annotation (Placement(transformation(extent={{20,-10},{40,10}})));
    Modelica.Blocks.Math.Gain belt(k=radius) "Belt speed"
      annotation (Placement(transformation(extent={{60,-10},{80,10}})));
    Modelica.Blocks.Continuous.FirstOrder sensor[maxSensorStages](
      each k=1,
      each T=sensorTime,
      each initType=Modelica.Blocks.Types.Init.InitialOutput,
      each y_start=0) "Speed sensor, a chain of first-order stages"
      annotation (Placement(transformation(extent={{80,-70},{60,-50}})));

  initial equation
    assert(sensorStages >= 1 and sensorStages <= maxSensorStages, "sensor.stages is "
      + String(sensorStages) + ", the model takes 1 to " + String(maxSensorStages));

  equation
    connect(setpoint.y, controlError.u1);
    connect(controlError.y, controller.u);
    connect(controller.y, torque.u);
    connect(torque.y, shaft.u);
    connect(shaft.y, belt.u);
    connect(belt.y, sensor[1].u);
    for i in 1:maxSensorStages - 1 loop
      connect(sensor[i].y, sensor[i + 1].u);
    end for;
    // the output of the last stage in use; the stages after it run on unread
    controlError.u2 = sensor[sensorStages].y;

  algorithm
    when terminal() then
      Modelica.Utilities.Streams.print(lineName + ", " + controllerName + ": belt at "
        + String(belt.y, significantDigits=4) + " m/s at the end");
    end when;

    annotation (
      experiment(StopTime=30, Interval=0.01),
      Documentation(info="<html>
<p>
A conveyor belt driven through a pulley, with a PI controller that follows a ramp of the speed
set point and a drive torque held within the motor's limits. Every parameter comes from
<code>modelica://KVReader/Resources/Examples/conveyor_drive.ini</code>: the line's name from
the lines before the first section (read with the section left out), the set point from
<code>[setpoint]</code>, the controller and its torque limits from <code>[controller]</code>,
the drive shaft and the belt from <code>[belt]</code> and the sensor from
<code>[sensor]</code>.
</p>
<p>
The number of sensor stages, <code>stages</code> in <code>[sensor]</code>, is read as in
<a href=\"modelica://KVReader.Examples.HeatingLoopJSON\">HeatingLoopJSON</a>: the model holds
at most <code>maxSensorStages</code> stages and checks the file's number against it when the
simulation starts, so every value of the file takes effect at the next simulation. At the end of the simulation the model prints the
names read from the file with the final belt speed.
</p>
</html>"));
  end ConveyorDriveINI;

  model PumpCurveJSON "Tank filled by a pump, its characteristic curve from a JSON table"
    extends Modelica.Icons.Example;

    parameter String fileName = Modelica.Utilities.Files.loadResource(
      "modelica://KVReader/Resources/Examples/pump_curve.json") "JSON parameter file"
      annotation (Dialog(loadSelector(filter="JSON files (*.json)",
        caption="Open JSON parameter file")));
    parameter KVReader.JSONFile file = KVReader.JSONFile(fileName) "The parameter file";

    parameter String pumpName = KVReader.JSON.getString(file, "name") "Name of the pump";
    parameter Real speedMax = KVReader.JSON.getReal(file, "speed.max")
      "Pump speed in rpm at the end of the ramp";
    parameter Modelica.Units.SI.Time rampTime = KVReader.JSON.getReal(file, "speed.ramp_time")
      "Duration of the speed ramp";
    parameter Modelica.Units.SI.Time rampStart = KVReader.JSON.getReal(file, "speed.start_time")
      "Start of the speed ramp";
    parameter Modelica.Units.SI.Area tankArea = KVReader.JSON.getReal(file, "tank.area")
      "Floor area of the tank";
    parameter Real outletCoefficient = KVReader.JSON.getReal(file, "tank.outlet")
      "Outflow in m3/s per m of level";
    parameter Modelica.Units.SI.Length levelStart = KVReader.JSON.getReal(file,
      "tank.level_start") "Level at the start";

    Modelica.Blocks.Sources.Ramp speed(
      height=speedMax,
      duration=rampTime,
      startTime=rampStart) "Pump speed in rpm"
      annotation (Placement(transformation(extent={{-100,-10},{-80,10}})));
    KVReader.Tables.JSONTable1D pump(
      file=file,
      path="pump.curve",
      smoothness=Modelica.Blocks.Types.Smoothness.LinearSegments,
      extrapolation=Modelica.Blocks.Types.Extrapolation.HoldLastPoint)
      "Delivered volume flow over speed, the characteristic curve of the file"
      annotation (Placement(transformation(extent={{-60,-10},{-40,10}})));
    Modelica.Blocks.Math.Feedback netFlow "Inflow minus outflow of the tank"
      annotation (Placement(transformation(extent={{-20,-10},{0,10}})));
    Modelica.Blocks.Continuous.Integrator level(
      k=1/tankArea,
      initType=Modelica.Blocks.Types.Init.InitialOutput,
      y_start=levelStart) "Level of the tank in m"
      annotation (Placement(transformation(extent={{20,-10},{40,10}})));
    Modelica.Blocks.Math.Gain outlet(k=outletCoefficient) "Outflow through the outlet"
      annotation (Placement(transformation(extent={{40,-50},{20,-30}})));

  equation
    connect(speed.y, pump.u);
    connect(pump.y[1], netFlow.u1);
    connect(netFlow.y, level.u);
    connect(level.y, outlet.u);
    connect(outlet.y, netFlow.u2);

  algorithm
    when terminal() then
      Modelica.Utilities.Streams.print(pumpName + ": level "
        + String(level.y, significantDigits=3) + " m at the end");
    end when;

    annotation (
      experiment(StopTime=3600, Interval=1),
      Documentation(info="<html>
<p>
A tank filled by a pump whose speed follows a ramp, and emptied through an outlet whose flow
rises with the level. The pump's characteristic curve, the volume flow it delivers at each
speed, is a table in
<code>modelica://KVReader/Resources/Examples/pump_curve.json</code>:
</p>
<pre>
&quot;curve&quot;: [
  [0, 0.0],
  [600, 0.0],
  [1000, 1.4e-3],
  ...
]
</pre>
<p>
The block <a href=\"modelica://KVReader.Tables.JSONTable1D\">Tables.JSONTable1D</a> makes a
table object of it, which keeps the table and interpolates it linearly as
<code>Modelica.Blocks.Tables.CombiTable1Ds</code> does. The model knows neither the number of
rows nor any other size of the table: a row more or less in the file takes effect at the next
simulation, without a new translation and without <code>Evaluate=true</code> anywhere. At the
end of the simulation the model prints the pump's name with the final level.
</p>
</html>"));
  end PumpCurveJSON;

  model LoadProfileINI "Battery fed by a daily load profile, a time table from an INI file"
    extends Modelica.Icons.Example;

    parameter String fileName = Modelica.Utilities.Files.loadResource(
      "modelica://KVReader/Resources/Examples/load_profile.ini") "INI parameter file"
      annotation (Dialog(loadSelector(filter="INI files (*.ini)",
        caption="Open INI parameter file")));
    parameter KVReader.INIFile file = KVReader.INIFile(fileName) "The parameter file";

    parameter Modelica.Units.SI.Energy capacity = 3.6e6*KVReader.INI.getReal(file,
      "capacity_kWh", "battery") "Stored energy when the battery is full";
    parameter Real chargeStart = KVReader.INI.getReal(file, "charge_start", "battery")
      "State of charge at the start, 0 to 1";

    KVReader.Tables.INITimeTable load(
      file=file,
      section="load",
      columnNames={"power"},
      timeScale=3600,
      extrapolation=Modelica.Blocks.Types.Extrapolation.Periodic)
      "Power drawn in W over the hours of a day; steps where an hour repeats"
      annotation (Placement(transformation(extent={{-60,-10},{-40,10}})));
    Modelica.Blocks.Continuous.Integrator charge(
      k=-1/capacity,
      initType=Modelica.Blocks.Types.Init.InitialOutput,
      y_start=chargeStart) "State of charge of the battery"
      annotation (Placement(transformation(extent={{-20,-10},{0,10}})));

  equation
    connect(load.y[1], charge.u);

    annotation (
      experiment(StopTime=172800, Interval=60),
      Documentation(info="<html>
<p>
A battery that feeds a load whose power follows a daily profile, a time table in the section
<code>[load]</code> of
<code>modelica://KVReader/Resources/Examples/load_profile.ini</code>, one key a column:
</p>
<pre>
[load]
hour  = 0,   7,   7,    9,    9,   18,   18,   22,   22,  24
power = 200, 200, 1500, 1500, 600, 600, 2500, 2500, 200, 200
</pre>
<p>
The block <a href=\"modelica://KVReader.Tables.INITimeTable\">Tables.INITimeTable</a> reads
the hours with <code>timeScale=3600</code> and repeats the day with periodic extrapolation;
an hour given twice is a step, where the block makes a time event, as
<code>Modelica.Blocks.Tables.CombiTimeTable</code> does. The column is chosen by its name,
<code>power</code>. The profile may have any number of rows: the model needs no size of it.
</p>
</html>"));
  end LoadProfileINI;

  model FanCurveJSON "Fan pressure and power over flow, a curve given as named columns"
    extends Modelica.Icons.Example;

    parameter String fileName = Modelica.Utilities.Files.loadResource(
      "modelica://KVReader/Resources/Examples/fan_curve.json") "JSON parameter file"
      annotation (Dialog(loadSelector(filter="JSON files (*.json)",
        caption="Open JSON parameter file")));
    parameter KVReader.JSONFile file = KVReader.JSONFile(fileName) "The parameter file";

    parameter String fanName = KVReader.JSON.getString(file, "name") "Name of the fan";
    parameter Real flowMax = KVReader.JSON.getReal(file, "flow_max")
      "Volume flow in m3/s at the end of the ramp";

    Modelica.Blocks.Sources.Ramp flowRamp(height=flowMax, duration=100)
      "Volume flow through the fan in m3/s"
      annotation (Placement(transformation(extent={{-100,-10},{-80,10}})));
    KVReader.Tables.JSONTable1D fan(
      file=file,
      path="curve",
      columnNames={"pressure", "power"},
      smoothness=Modelica.Blocks.Types.Smoothness.MonotoneContinuousDerivative1,
      extrapolation=Modelica.Blocks.Types.Extrapolation.HoldLastPoint)
      "Pressure rise in Pa and shaft power in W over the volume flow"
      annotation (Placement(transformation(extent={{-60,-10},{-40,10}})));
    Modelica.Blocks.Continuous.Integrator energy(k=1/3.6e6)
      "Energy taken by the fan in kWh"
      annotation (Placement(transformation(extent={{-20,-30},{0,-10}})));

  equation
    connect(flowRamp.y, fan.u);
    connect(fan.y[2], energy.u);

  algorithm
    when terminal() then
      Modelica.Utilities.Streams.print(fanName + ": " + String(energy.y, significantDigits=3)
        + " kWh");
    end when;

    annotation (
      experiment(StopTime=100, Interval=0.1),
      Documentation(info="<html>
<p>
A fan's characteristic written as a script or a spreadsheet export writes it: one array per
quantity, in
<code>modelica://KVReader/Resources/Examples/fan_curve.json</code>:
</p>
<pre>
&quot;curve&quot;: {
  &quot;flow&quot;:     [0,   0.5, 1.0, 1.5, 2.0],
  &quot;pressure&quot;: [900, 860, 760, 580, 300],
  &quot;power&quot;:    [300, 520, 760, 980, 1150]
}
</pre>
<p>
The first member is the abscissa; the block
<a href=\"modelica://KVReader.Tables.JSONTable1D\">Tables.JSONTable1D</a> takes the other two
by their names, <code>columnNames={&quot;pressure&quot;, &quot;power&quot;}</code>, and
interpolates them with monotone cubic segments, so the curve never overshoots its points.
</p>
</html>"));
  end FanCurveJSON;

  model WaterHeaterINI "Hot water tank with a thermostat, a switch and a default from an INI file"
    extends Modelica.Icons.Example;

    parameter String fileName = Modelica.Utilities.Files.loadResource(
      "modelica://KVReader/Resources/Examples/water_heater.ini") "INI parameter file"
      annotation (Dialog(loadSelector(filter="INI files (*.ini);;All files (*)",
        caption="Open INI parameter file")));
    parameter KVReader.INIFile file = KVReader.INIFile(fileName) "The parameter file";

    parameter String tankName = KVReader.INI.getString(file, "name")
      "Name of the tank, before the first section";
    parameter Modelica.Units.SI.HeatCapacity capacity = KVReader.INI.getReal(file, "capacity",
      "tank") "Heat capacity of the water";
    parameter Modelica.Units.NonSI.Temperature_degC ambient = KVReader.INI.getReal(file,
      "ambient", "tank") "Temperature around the tank";
    parameter Modelica.Units.NonSI.Temperature_degC startTemperature = KVReader.INI.getReal(file,
      "start", "tank") "Water temperature at the start";
    parameter Modelica.Units.SI.ThermalConductance loss = KVReader.INI.getReal(file, "loss",
      "tank", default=1.5, useDefault=true)
      "Heat loss to the surroundings; 1.5 W/K when the file leaves it out";
    parameter Modelica.Units.SI.Power power = KVReader.INI.getReal(file, "power", "heater")
      "Heating power when the heater is on";
    parameter Boolean useThermostat = KVReader.INI.getBoolean(file, "thermostat", "heater")
      "= true: the thermostat switches the heater; false: the heater is always on";
    parameter Modelica.Units.NonSI.Temperature_degC setpoint = KVReader.INI.getReal(file,
      "setpoint", "heater") "Water temperature that the thermostat keeps";
    parameter Modelica.Units.SI.TemperatureDifference band = KVReader.INI.getReal(file, "band",
      "heater") "Temperature difference between switching on and switching off";

    Modelica.Blocks.Sources.Constant reference(k=setpoint) "Set point of the thermostat"
      annotation (Placement(transformation(extent={{-100,20},{-80,40}})));
    Modelica.Blocks.Logical.OnOffController thermostat(bandwidth=band, pre_y_start=true)
      "On below the set point minus half the band, off above it plus half the band"
      annotation (Placement(transformation(extent={{-60,-10},{-40,10}})));
    Modelica.Blocks.Sources.BooleanConstant alwaysOn(k=not useThermostat)
      "On all the time when the file switches the thermostat off"
      annotation (Placement(transformation(extent={{-60,-50},{-40,-30}})));
    Modelica.Blocks.Logical.Or heaterOn "Whether the heater heats"
      annotation (Placement(transformation(extent={{-20,-10},{0,10}})));
    Modelica.Blocks.Math.BooleanToReal heater(realTrue=power, realFalse=0)
      "Heating power"
      annotation (Placement(transformation(extent={{10,-10},{30,10}})));
    Modelica.Blocks.Continuous.FirstOrder water(
      k=1/loss,
      T=capacity/loss,
      initType=Modelica.Blocks.Types.Init.InitialOutput,
      y_start=startTemperature - ambient) "Water temperature above the surroundings"
      annotation (Placement(transformation(extent={{40,-10},{60,10}})));
    Modelica.Blocks.Sources.Constant surroundings(k=ambient) "Temperature around the tank"
      annotation (Placement(transformation(extent={{40,-50},{60,-30}})));
    Modelica.Blocks.Math.Add temperature "Water temperature"
      annotation (Placement(transformation(extent={{70,-10},{90,10}})));

  equation
    connect(reference.y, thermostat.reference);
    connect(temperature.y, thermostat.u);
    connect(thermostat.y, heaterOn.u1);
    connect(alwaysOn.y, heaterOn.u2);
    connect(heaterOn.y, heater.u);
    connect(heater.y, water.u);
    connect(water.y, temperature.u1);
    connect(surroundings.y, temperature.u2);

  algorithm
    when terminal() then
      Modelica.Utilities.Streams.print(tankName + ": "
        + String(temperature.y, significantDigits=3) + " degC at the end");
    end when;

    annotation (
      experiment(StopTime=21600, Interval=10),
      Documentation(info="<html>
<p>
A hot water tank heated by an electric heater, which a thermostat switches on and off around
its set point. Every parameter comes from
<code>modelica://KVReader/Resources/Examples/water_heater.ini</code>, and two of them show what
a parameter file may decide beyond numbers:
</p>
<ul>
<li><b>A switch.</b> <code>thermostat = yes</code> in <code>[heater]</code> is read with
  <a href=\"modelica://KVReader.INI.getBoolean\">getBoolean</a>. With <code>no</code> (or
  <code>off</code>, <code>false</code>, <code>0</code>) the heater stays on all the time and the
  water heats up far beyond the set point.</li>
<li><b>An optional parameter.</b> The heat loss <code>loss</code> in <code>[tank]</code> is
  commented out in the file, so the model reads its default, 1.5&nbsp;W/K:
  <code>KVReader.INI.getReal(file, &quot;loss&quot;, &quot;tank&quot;, default=1.5,
  useDefault=true)</code>. Remove the <code>;</code> before <code>loss = 2.0</code> and the file's
  value counts. A value that is there but is not a number, such as <code>loss = 2,0</code>,
  still stops the simulation with its message.</li>
</ul>
<p>
See <a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and defaults</a>. At the
end of the simulation the model prints the tank's name with the final water temperature.
</p>
</html>"));
  end WaterHeaterINI;

  annotation (Documentation(info="<html>
<p>
Small models whose parameters all come from files shipped in
<code>modelica://KVReader/Resources/Examples/</code>, three from JSON files and three from
INI files. Each model shows the file name parameter with its file dialog and the file object.
</p>
<ul>
<li><a href=\"modelica://KVReader.Examples.HeatingLoopJSON\">HeatingLoopJSON</a> and
  <a href=\"modelica://KVReader.Examples.ConveyorDriveINI\">ConveyorDriveINI</a>: control
  loops that read real numbers, integers and strings, and a number of stages within a largest
  size fixed in the model and checked with <code>assert</code>, the way of sizing that works
  in every tool;</li>
<li><a href=\"modelica://KVReader.Examples.PumpCurveJSON\">PumpCurveJSON</a>: a characteristic
  curve of any length, an array of rows, interpolated by the table block
  <a href=\"modelica://KVReader.Tables.JSONTable1D\">Tables.JSONTable1D</a>;</li>
<li><a href=\"modelica://KVReader.Examples.FanCurveJSON\">FanCurveJSON</a>: a curve given as
  named columns, its columns chosen by name;</li>
<li><a href=\"modelica://KVReader.Examples.LoadProfileINI\">LoadProfileINI</a>: a daily load
  profile with steps, a time table of an INI section repeated every day by
  <a href=\"modelica://KVReader.Tables.INITimeTable\">Tables.INITimeTable</a>;</li>
<li><a href=\"modelica://KVReader.Examples.WaterHeaterINI\">WaterHeaterINI</a>: a switch
  read as a Boolean, and a parameter that the file may leave out.</li>
</ul>
</html>"));
end Examples;
