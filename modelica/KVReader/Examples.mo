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
    parameter Integer sensorStages(min=1) = KVReader.JSON.getInteger(file, "sensor.stages")
      "Number of first-order stages of the sensor; sizes an array" annotation (Evaluate=true);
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
    Modelica.Blocks.Continuous.FirstOrder sensor[sensorStages](
      each k=1,
      each T=sensorTime,
      each initType=Modelica.Blocks.Types.Init.InitialOutput,
      each y_start=ambient) "Temperature sensor, a chain of first-order stages"
      annotation (Placement(transformation(extent={{80,-70},{60,-50}})));

  equation
    connect(setpoint.y, controlError.u1);
    connect(controlError.y, controller.u);
    connect(controller.y, valve.u);
    connect(valve.y, heating.u);
    connect(heating.y, room.u1);
    connect(outside.y, room.u2);
    connect(room.y, sensor[1].u);
    for i in 1:sensorStages - 1 loop
      connect(sensor[i].y, sensor[i + 1].u);
    end for;
    connect(sensor[sensorStages].y, controlError.u2);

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
The number of sensor stages, <code>sensor.stages</code>, sizes the array <code>sensor</code>,
so its parameter has <code>annotation(Evaluate=true)</code> and the tool reads it while it
translates the model. Change it in the file and translate again; the other values take effect
at the next simulation. At the end of the simulation the model prints the names read from the
file with the final room temperature.
</p>
</html>"));
  end HeatingLoopJSON;

  model ConveyorDriveINI "Conveyor speed control, parameters from an INI file"
    extends Modelica.Icons.Example;

    parameter String fileName = Modelica.Utilities.Files.loadResource(
      "modelica://KVReader/Resources/Examples/conveyor_drive.ini") "INI parameter file"
      annotation (Dialog(loadSelector(filter="INI files (*.ini)",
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
    parameter Integer sensorStages(min=1) = KVReader.INI.getInteger(file, "stages", "sensor")
      "Number of first-order stages of the sensor; sizes an array" annotation (Evaluate=true);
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
    Modelica.Blocks.Continuous.FirstOrder sensor[sensorStages](
      each k=1,
      each T=sensorTime,
      each initType=Modelica.Blocks.Types.Init.InitialOutput,
      each y_start=0) "Speed sensor, a chain of first-order stages"
      annotation (Placement(transformation(extent={{80,-70},{60,-50}})));

  equation
    connect(setpoint.y, controlError.u1);
    connect(controlError.y, controller.u);
    connect(controller.y, torque.u);
    connect(torque.y, shaft.u);
    connect(shaft.y, belt.u);
    connect(belt.y, sensor[1].u);
    for i in 1:sensorStages - 1 loop
      connect(sensor[i].y, sensor[i + 1].u);
    end for;
    connect(sensor[sensorStages].y, controlError.u2);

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
The number of sensor stages, <code>stages</code> in <code>[sensor]</code>, sizes the array
<code>sensor</code>, so its parameter has <code>annotation(Evaluate=true)</code> and the tool
reads it while it translates the model. Change it in the file and translate again; the other
values take effect at the next simulation. At the end of the simulation the model prints the
names read from the file with the final belt speed.
</p>
</html>"));
  end ConveyorDriveINI;

  annotation (Documentation(info="<html>
<p>
Two small control loops whose parameters all come from files shipped in
<code>modelica://KVReader/Resources/Examples/</code>: one JSON file and one INI file. Each
model shows the file name parameter with its file dialog, the file object, readings of
real numbers, integers and strings, and an integer that sizes an array.
</p>
</html>"));
end Examples;
